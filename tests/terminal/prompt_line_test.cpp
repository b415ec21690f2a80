/*
 * Checks which row of a screen counts as the last in use, 0 when nothing shows, and the bytes that
 * put the shell's prompt below it. The cursor goes to that row and a line feed takes it one
 * further, which scrolls a terminal whose bottom row it is; with 0 it goes home and no line feed
 * follows.
 */
#include "terminal/prompt_line.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zolma {
namespace {

TEST(PromptLine, TheLastRowInUseIsTheLastThatShowsAnything) {
  struct Case {
    const char* what;
    int row;
    Cell cell;
    int rows;
    int columns;
    bool colour;
    int last;
  };
  const Case cases[] = {
      {"a letter", 12, Cell{'A', 0x07}, 25, 80, true, 12},
      {"a blank is nothing", 12, Cell{' ', 0x07}, 25, 80, true, 0},
      {"NUL and 255 show as blanks", 12, Cell{255, 0x07}, 25, 80, true, 0},
      {"a coloured blank with colour", 12, Cell{' ', 0x17}, 25, 80, true, 12},
      {"a coloured blank without colour", 12, Cell{' ', 0x17}, 25, 80, false, 0},
      {"a blinking blank on black is nothing", 12, Cell{' ', 0x87}, 25, 80, true, 0},
      {"a row beyond the rows shown", 20, Cell{'A', 0x07}, 10, 80, true, 0},
      {"the last row", 25, Cell{'A', 0x07}, 25, 80, true, 25},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.At(3, 70) = Cell{'x', 0x07};  // beyond the columns of a narrow window
    screen.At(c.row, 5) = c.cell;
    // Only 40 columns are searched: were the x at column 70 counted, the blank cases would give 3,
    // not 0.
    EXPECT_EQ(LastRowInUse(screen, c.rows, 40, c.colour), c.last) << c.what;
  }
}

TEST(PromptLine, BelowTheLastRowInUseOrAtTheTop) {
  EXPECT_EQ(PromptLineBelow(0), (PromptLine{1, false}));
  EXPECT_EQ(PromptLineBelow(1), (PromptLine{1, true}));
  EXPECT_EQ(PromptLineBelow(25), (PromptLine{25, true}));
  EXPECT_EQ(PromptLineBytes(0), "\x1b[H");
  EXPECT_EQ(PromptLineBytes(1), "\x1b[1H\n");
  EXPECT_EQ(PromptLineBytes(24), "\x1b[24H\n");
}

}  // namespace
}  // namespace zolma
