#include <gtest/gtest.h>

#include <string>

#include "terminal/frame_renderer.hpp"

namespace zolma {
namespace {

TEST(FrameRenderer, NothingChangedSendsNothing) {
  FrameRenderer renderer({Charset::kUtf8, true});
  Screen screen;
  const CursorView cursor{5, 9, CursorShape::kUnderline};
  EXPECT_FALSE(renderer.Render(screen, cursor).empty());
  EXPECT_EQ(renderer.Render(screen, cursor), "");
  // A hidden cursor that moved shows nothing new either.
  EXPECT_FALSE(renderer.Render(screen, CursorView{1, 1, CursorShape::kHidden}).empty());
  EXPECT_EQ(renderer.Render(screen, CursorView{7, 7, CursorShape::kHidden}), "");
}

TEST(FrameRenderer, TypingOneCharacterIsASmallFrame) {
  FrameRenderer renderer({Charset::kUtf8, true});
  Screen screen;
  for (int column = 1; column <= 10; ++column) screen.At(24, column) = Cell{'?', 14};
  renderer.Render(screen, CursorView{24, 11, CursorShape::kUnderline});
  screen.At(24, 11) = Cell{0x82, 14};  // an e with an accent, two bytes in UTF-8
  const std::string frame = renderer.Render(screen, CursorView{24, 12, CursorShape::kUnderline});
  EXPECT_LT(frame.size(), 40u) << frame;
}

TEST(FrameRenderer, CursorMovesAreTheCheapest) {
  struct Case {
    int row;
    int column;
    std::string move;
  };
  const Case cases[] = {
      {5, 1, "\r"},          {6, 10, "\n"},          {4, 10, "\x1b[A"},       {5, 9, "\b"},
      {5, 12, "  "},         {5, 7, "\x1b[3D"},      {20, 70, "\x1b[20;70H"}, {6, 1, "\n\r"},
      {1, 1, "\x1b[H"},      {8, 10, "\n\n\n"},     {9, 10, "\x1b[4B"},      {5, 80, "\x1b[70C"},
      {7, 3, "\x1b[7;3H"},   {6, 11, "\n\x1b[C"},
  };
  for (const Case& c : cases) {
    FrameRenderer renderer({Charset::kUtf8, true});
    Screen screen;
    renderer.Render(screen, CursorView{5, 10, CursorShape::kUnderline});
    EXPECT_EQ(renderer.Render(screen, CursorView{c.row, c.column, CursorShape::kUnderline}), c.move)
        << c.row << "," << c.column;
  }
}

TEST(FrameRenderer, AttributeSentOnlyWhereItChanges) {
  FrameRenderer renderer({Charset::kUtf8, true});
  Screen screen;
  for (int column = 1; column <= 80; ++column) screen.At(3, column) = Cell{'x', 0x1E};
  const std::string frame = renderer.Render(screen, CursorView{});
  // One set for the clear in grey on black, one change to yellow on blue;
  // the blanks after the row are the clear's.
  std::size_t colourChanges = 0;
  for (std::size_t at = frame.find("\x1b[", frame.find("\x1b[?2026h") + 1); at != std::string::npos;
       at = frame.find("\x1b[", at + 1)) {
    const std::size_t end = frame.find_first_of("HJlhmq", at + 2);
    if (frame[end] == 'm') ++colourChanges;
  }
  EXPECT_EQ(colourChanges, 2u) << frame;
}

TEST(FrameRenderer, ControlBytesNeverReachTheTerminal) {
  for (const Charset charset : {Charset::kUtf8, Charset::kCp437Guessed, Charset::kLatin1, Charset::kCp437}) {
    const bool utf8 = charset == Charset::kUtf8;
    FrameRenderer renderer({charset, true});
    Screen screen;
    for (int b = 0; b < 256; ++b) screen.At(1 + b / 80, 1 + b % 80) = Cell{static_cast<std::uint8_t>(b), 7};
    const std::string frame = renderer.Render(screen, CursorView{});
    // Every control the frame holds is one of the renderer's own: ESC, CR, LF, BS.
    std::string stripped;
    for (std::size_t i = 0; i < frame.size(); ++i) {
      const auto c = static_cast<unsigned char>(frame[i]);
      if (c == 0x1b) {
        // Skip the CSI sequence.
        i += 2;
        while (i < frame.size() && (frame[i] < 0x40 || frame[i] > 0x7e)) ++i;
        continue;
      }
      EXPECT_FALSE(c < 32 && c != '\r' && c != '\n' && c != '\b') << "byte " << int(c) << " utf8 " << utf8;
      EXPECT_NE(c, 127) << "DEL";
      // A PC-font terminal alone shows 128 to 159 as letters.
      if (!utf8 && charset != Charset::kCp437) {
        EXPECT_FALSE(c >= 128 && c < 160) << "byte " << int(c) << " charset " << static_cast<int>(charset);
      }
    }
  }
}

}  // namespace
}  // namespace zolma
