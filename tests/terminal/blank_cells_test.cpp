#include <gtest/gtest.h>

#include <string>

#include "terminal/frame_renderer.hpp"

namespace zolma {
namespace {

// A blank shows only its background, so blanks that differ in foreground or
// blink alone are never sent; a different background is.
TEST(FrameRenderer, BlanksAreSentOnlyForTheirBackground) {
  FrameRenderer renderer({Charset::kUtf8, true});
  Screen screen;
  for (int column = 1; column <= 80; ++column) screen.At(1, column) = Cell{' ', 0x8F};
  screen.At(2, 1) = Cell{' ', 0x0C};
  EXPECT_EQ(renderer.Render(screen, CursorView{}), "\x1b[?25l\x1b[0;37;40m\x1b[2J")
      << "the clear gives every blank on black";

  screen.At(3, 5) = Cell{' ', 0x0E};
  EXPECT_EQ(renderer.Render(screen, CursorView{}), "") << "a new foreground on a blank shows nothing";

  screen.At(3, 5) = Cell{' ', 0x1E};
  EXPECT_EQ(renderer.Render(screen, CursorView{}), "\x1b[3;5H\x1b[93;44m ")
      << "a new background does show";
}

}  // namespace
}  // namespace zolma
