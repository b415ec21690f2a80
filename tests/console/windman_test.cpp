/*
 * Draws windows with DrawFramedWindow and checks the outcome cell by cell: frame, title, shadow
 * and the steps by which a window grows. The tests clear a TextConsole bound to a ScriptedDevice,
 * draw, then read console.screen() for the final cells and the device's frames() and waited() for
 * what was shown on the way and for how long. Rows and columns count from 1. The four positions
 * passed to the call bound the inside of the window, so the frame lies one cell further out: an
 * inside of rows 2 to 4 has its frame on rows 1 and 5.
 */
#include "console/windman/windman.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/scripted_device.hpp"

namespace zolma {
namespace {

using std::chrono::microseconds;

// Takes ints because codes such as 0xC9 do not fit a signed char and would be rejected as
// narrowing in a braced list of char. The cast keeps the byte value.
std::string Bytes(std::initializer_list<int> codes) {
  std::string text;
  for (const int code : codes) text.push_back(static_cast<char>(code));
  return text;
}

// Builds one row of a window: count is the inside width without the two ends, so Line(0xC9, 0xCD,
// 3, 0xBB) is five characters long. A negative count would become a huge size.
std::string Line(int left, int fill, int count, int right) {
  return static_cast<char>(left) + std::string(static_cast<std::size_t>(count), static_cast<char>(fill)) +
         static_cast<char>(right);
}

// The text of row, columns first to last.
std::string Cells(const Screen& screen, int row, int first, int last) {
  // Both columns are 1-based and included: columns 2 to 6 become substr(1, 5).
  return screen.RowText(row).substr(static_cast<std::size_t>(first - 1),
                                    static_cast<std::size_t>(last - first + 1));
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { console.ClearScreen(); }
  const Screen& screen() const { return console.screen(); }

  // Must stay declared before console, which is constructed from it; members are initialised in
  // the order of declaration.
  ScriptedDevice device;
  TextConsole console{device};
};

TEST_F(WindowTest, TheEditorsTitleWindowCellByCell) {
  // Puts the cursor away from the window, so that the checks at the end can tell that drawing
  // leaves its position as it was.
  console.Locate(12, 34);
  DrawFramedWindow(console, 2, 2, 4, 79, 2, 15, 0, 0, 0, 14, "ZOLMAED3", 0, 0);
  const std::string top = Bytes({0xC9}) + "[ZOLMAED3]" + std::string(68, '\xCD') + Bytes({0xBB});
  EXPECT_EQ(screen().RowText(1), top);
  for (int column = 1; column <= 80; ++column) {
    // The corner is in column 1 and the opening bracket in column 2, so the eight letters fill
    // columns 3 to 10. The brackets keep the frame's colour; only the letters take the title's.
    const bool title = column >= 3 && column <= 10;
    EXPECT_EQ(screen().At(1, column).attribute, title ? 0x0E : 0x0F) << "column " << column;
  }
  for (int row = 2; row <= 4; ++row) {
    EXPECT_EQ(screen().RowText(row), Line(0xBA, ' ', 78, 0xBA)) << row;
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(screen().At(row, column).attribute, 0x0F) << row << "," << column;
    }
  }
  EXPECT_EQ(screen().RowText(5), Line(0xC8, 0xCD, 78, 0xBC));
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(screen().At(5, column).attribute, 0x0F);
  EXPECT_EQ(screen().RowText(6), std::string(80, ' '));
  EXPECT_EQ(console.CursorRow(), 12);
  EXPECT_EQ(console.CursorColumn(), 34);
  EXPECT_EQ(console.CurrentAttribute(), kStartAttribute);
  // With a delay of 0 the window goes straight into the screen buffer and no intermediate frame
  // reaches the device.
  EXPECT_TRUE(device.frames().empty());
}

// The frame is two cells wider than the inside, so the title may have the inside width less two:
// an inside of 5 leaves room for "ABC" between the brackets. At 2 the brackets stand empty, at 1
// they are dropped as well, and an empty title gets none at any width.
TEST(Window, TheTitleIsCutToTheFrameWidthLessFour) {
  struct Case {
    int insideWidth;
    std::string title;
    std::string topLine;  // between and with the corners
  };
  const Case cases[] = {
      {1, "ABCDEFGH", Line(0xC9, 0xCD, 1, 0xBB)},
      {2, "ABCDEFGH", Bytes({0xC9}) + "[]" + Bytes({0xBB})},
      {3, "ABCDEFGH", Bytes({0xC9}) + "[A]" + Bytes({0xBB})},
      {5, "ABCDEFGH", Bytes({0xC9}) + "[ABC]" + Bytes({0xBB})},
      {10, "ABCDEFGH", Bytes({0xC9}) + "[ABCDEFGH]" + Bytes({0xBB})},
      {12, "ABCDEFGH", Bytes({0xC9}) + "[ABCDEFGH]" + Bytes({0xCD, 0xCD, 0xBB})},
      {6, "", Line(0xC9, 0xCD, 6, 0xBB)},
  };
  for (const Case& c : cases) {
    ScriptedDevice device;
    TextConsole console(device);
    console.ClearScreen();
    const int left = 10;
    const int right = left + c.insideWidth - 1;
    DrawFramedWindow(console, 5, left, 6, right, 2, 10, 0, 0, 0, 14, c.title, 0, 0);
    const Screen& screen = console.screen();
    EXPECT_EQ(Cells(screen, 4, left - 1, right + 1), c.topLine) << c.insideWidth << " " << c.title;
    // The cell just right of the corner must stay blank, which shows that a title that was cut did
    // not run past the frame.
    EXPECT_EQ(screen.At(4, right + 2).character, ' ') << c.insideWidth;
    for (int column = left - 1; column <= right + 1; ++column) {
      const char character = static_cast<char>(screen.At(4, column).character);
      const bool titleText = character >= 'A' && character <= 'H';
      EXPECT_EQ(screen.At(4, column).attribute, titleText ? 0x0E : 0x0A)
          << c.insideWidth << ", column " << column;
    }
  }
}

TEST(Window, TheFiveFrameStylesAndTheBlankFrame) {
  struct Case {
    int style;
    std::string top, side, bottom;  // the rows of a window with an inside of 3 columns
  };
  const Case cases[] = {
      {1, Line(0xDA, 0xC4, 3, 0xBF), Line(0xB3, ' ', 3, 0xB3), Line(0xC0, 0xC4, 3, 0xD9)},
      {2, Line(0xC9, 0xCD, 3, 0xBB), Line(0xBA, ' ', 3, 0xBA), Line(0xC8, 0xCD, 3, 0xBC)},
      {3, Line(0xD6, 0xC4, 3, 0xB7), Line(0xBA, ' ', 3, 0xBA), Line(0xD3, 0xC4, 3, 0xBD)},
      {4, Line(0xD5, 0xCD, 3, 0xB8), Line(0xB3, ' ', 3, 0xB3), Line(0xD4, 0xCD, 3, 0xBE)},
      {5, Line(0xDC, 0xDC, 3, 0xDC), Line(0xDD, ' ', 3, 0xDE), Line(0xDF, 0xDF, 3, 0xDF)},
      {0, std::string(5, ' '), std::string(5, ' '), std::string(5, ' ')},
      {6, std::string(5, ' '), std::string(5, ' '), std::string(5, ' ')},
      {-1, std::string(5, ' '), std::string(5, ' '), std::string(5, ' ')},
  };
  for (const Case& c : cases) {
    ScriptedDevice device;
    TextConsole console(device);
    console.ClearScreen();
    // 400 characters fill rows 1 to 5, the whole height of the window, so a blank frame passes
    // only if it really writes spaces over them.
    console.PrintAt(std::string(400, 'x'), 1, 1, 7, 0, 1);  // what lies under the window
    DrawFramedWindow(console, 3, 3, 4, 5, c.style, 27, 1, 0, 0, 30, "", 0, 0);
    const Screen& screen = console.screen();
    EXPECT_EQ(Cells(screen, 2, 2, 6), c.top) << c.style;
    EXPECT_EQ(Cells(screen, 3, 2, 6), c.side) << c.style;
    EXPECT_EQ(Cells(screen, 4, 2, 6), c.side) << c.style;
    EXPECT_EQ(Cells(screen, 5, 2, 6), c.bottom) << c.style;
    for (int row = 2; row <= 5; ++row) {
      for (int column = 2; column <= 6; ++column) {
        // Foreground 27 is 16 + 11: the 16 becomes the top bit 0x80, background 1 gives 0x10 and
        // the 11 gives 0x0B, together 0x9B.
        EXPECT_EQ(screen.At(row, column).attribute, 0x9B) << c.style << ": " << row << "," << column;
      }
      // The columns on both sides of the frame keep the old text and colour, as no shadow was
      // asked for.
      EXPECT_EQ(screen.At(row, 1), (Cell{'x', 7}));
      EXPECT_EQ(screen.At(row, 7), (Cell{'x', 7}));
    }
  }
}

// With style 0 the border is spaces, yet the title sits where it would in a drawn frame: corner in
// column 2, bracket in 3, letters from 4.
TEST_F(WindowTest, ABlankFrameStillCarriesTheTitle) {
  DrawFramedWindow(console, 3, 3, 3, 12, 0, 15, 0, 0, 0, 14, "Info", 0, 0);
  EXPECT_EQ(Cells(screen(), 2, 2, 13), " [Info]     ");
  EXPECT_EQ(screen().At(2, 4).attribute, 0x0E);
  EXPECT_EQ(screen().At(2, 3).attribute, 0x0F);
}

TEST(Window, TheFourKindsOfShadow) {
  // The frame covers rows 5 to 9 and columns 10 to 30.
  const auto leftShadow = [](int row, int column) {
    // The shadow is the frame's rectangle moved down one row and two columns to the left, here to
    // rows 6 to 10 and columns 8 to 28. Only the part that the window does not cover can be seen.
    return (row >= 6 && row <= 9 && column >= 8 && column <= 9) ||
           (row == 10 && column >= 8 && column <= 28);
  };
  const auto rightShadow = [](int row, int column) {
    return (row >= 6 && row <= 9 && column >= 31 && column <= 32) ||
           (row == 10 && column >= 12 && column <= 32);
  };
  struct Case {
    int shadow;
    // A plain function pointer is enough because the lambdas capture nothing; one with a capture
    // would not convert.
    bool (*cells)(int, int);
    std::uint8_t character;  // 0: the character under it stays
    std::uint8_t attribute;
  };
  // Negative values recolour the cells and keep their text: -1 in black and -2 in dark grey on the
  // left, -3 and -7 on the right. Positive values fill the left shadow with 0xB0 and serve as its
  // attribute themselves. 0 draws none.
  const Case cases[] = {
      {-1, leftShadow, 0, 0x00},
      {-2, leftShadow, 0, 0x08},
      {-3, rightShadow, 0, 0x08},
      {-7, rightShadow, 0, 0x08},
      {8, leftShadow, 0xB0, 0x08},
      {0x4F, leftShadow, 0xB0, 0x4F},
      {0, [](int, int) { return false; }, 0, 0},
  };
  for (const Case& c : cases) {
    ScriptedDevice device;
    TextConsole console(device);
    console.ClearScreen();
    // 2000 characters fill all 25 rows of 80, so a stray write outside the window and its shadow
    // shows up.
    console.PrintAt(std::string(2000, 'x'), 1, 1, 0x07, 0, 1);
    DrawFramedWindow(console, 6, 11, 8, 29, 1, 15, 0, 0, c.shadow, 14, "", 0, 0);
    const Screen& screen = console.screen();
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const bool window = row >= 5 && row <= 9 && column >= 10 && column <= 30;
        if (window) continue;
        const Cell expected = c.cells(row, column)
                                  ? Cell{c.character == 0 ? std::uint8_t{'x'} : c.character, c.attribute}
                                  : Cell{'x', 0x07};
        ASSERT_EQ(screen.At(row, column), expected)
            << "shadow " << c.shadow << " at " << row << "," << column;
      }
    }
  }
}

TEST_F(WindowTest, AnExplodingWindowOf3By78GrowsInTwoShownSteps) {
  Screen still;
  {
    ScriptedDevice plainDevice;
    TextConsole plain(plainDevice);
    plain.ClearScreen();
    DrawFramedWindow(plain, 2, 2, 4, 79, 2, 15, 0, 0, 0, 14, "ZOLMAED3", 0, 0);
    // Copies the screen, since the console it comes from ends with this block. The window drawn
    // without a delay is the reference for the last step.
    still = plain.screen();
  }
  DrawFramedWindow(console, 2, 2, 4, 79, 2, 15, 0, 1, 0, 14, "ZOLMAED3", 0, 0);

  // An assertion that stops the test, because the lines below index the frames.
  ASSERT_EQ(device.frames().size(), 2u);
  const Screen& first = device.frames()[0].screen;
  EXPECT_EQ(device.frames()[0].at, microseconds(0));
  // A delay of 1 waits 25 * (1 + 1) * 32 = 1600 microseconds after a shown step. The second frame
  // therefore comes at 1600, and the total is 3200 because the last step is followed by a wait
  // too.
  EXPECT_EQ(device.frames()[1].at, microseconds(50 * 32));
  EXPECT_EQ(device.waited(), microseconds(2 * 50 * 32));
  // Inside columns 15 to 66, all three rows; the frame one cell outside.
  EXPECT_EQ(first.RowText(1),
            std::string(13, ' ') + Bytes({0xC9}) + "[ZOLMAED3]" + std::string(42, '\xCD') +
                Bytes({0xBB}) + std::string(13, ' '));
  for (int row = 2; row <= 4; ++row) {
    EXPECT_EQ(first.RowText(row), std::string(13, ' ') + Line(0xBA, ' ', 52, 0xBA) + std::string(13, ' '));
  }
  EXPECT_EQ(first.RowText(5), std::string(13, ' ') + Line(0xC8, 0xCD, 52, 0xBC) + std::string(13, ' '));
  EXPECT_EQ(device.frames()[1].screen, still);
  EXPECT_EQ(console.screen(), still);
}

TEST(Window, TheAnimationSteps) {
  struct Case {
    const char* what;
    int top, left, bottom, right;
    int explodeDelay;
    int frames;
    int firstTop, firstLeft, firstBottom, firstRight;  // the first step's inside
  };
  // The first step is the small one: the 4 by 4 window starts with rows 6 to 7 and columns 11 to
  // 12, one cell in from its final edges. A 1 by 1 window has nothing to grow and is shown once.
  const Case cases[] = {
      {"3 by 78", 2, 2, 4, 79, 1, 2, 2, 15, 4, 66},
      {"1 by 1", 10, 10, 10, 10, 1, 1, 10, 10, 10, 10},
      {"9 by 3: the rows grow by 3", 5, 10, 13, 12, 2, 2, 6, 10, 12, 12},
      {"4 by 4: both by 1", 5, 10, 8, 13, 1, 2, 6, 11, 7, 12},
  };
  for (const Case& c : cases) {
    ScriptedDevice device;
    TextConsole console(device);
    console.ClearScreen();
    DrawFramedWindow(console, c.top, c.left, c.bottom, c.right, 1, 15, 0, c.explodeDelay, 0, 14,
                     "", 0, 0);
    ASSERT_EQ(device.frames().size(), static_cast<std::size_t>(c.frames)) << c.what;
    EXPECT_EQ(device.waited(), microseconds(c.frames * 25 * (c.explodeDelay + 1) * 32)) << c.what;
    const Screen& first = device.frames()[0].screen;
    EXPECT_EQ(first.At(c.firstTop - 1, c.firstLeft - 1).character, 0xDA) << c.what;
    EXPECT_EQ(first.At(c.firstBottom + 1, c.firstRight + 1).character, 0xD9) << c.what;
    // The cell left of the corner must still be blank, otherwise the step would be larger than
    // expected.
    EXPECT_EQ(first.At(c.firstTop - 1, c.firstLeft - 2).character, ' ') << c.what;
    // With the inside starting on row 2 the frame is on row 1, and there is no row above it to
    // look at.
    if (c.firstTop > 2) {
      EXPECT_EQ(first.At(c.firstTop - 2, c.firstLeft - 1).character, ' ') << c.what;
    }
  }
}

TEST_F(WindowTest, ANegativeDelayAnimatesWithoutWaiting) {
  Screen still;
  {
    ScriptedDevice plainDevice;
    TextConsole plain(plainDevice);
    plain.ClearScreen();
    DrawFramedWindow(plain, 7, 2, 16, 79, 2, 15, 0, 0, 0, 14, "Add a door", 0, 0);
    still = plain.screen();
  }
  DrawFramedWindow(console, 7, 2, 16, 79, 2, 15, 0, -1, 0, 14, "Add a door", 0, 0);
  // A delay of -1 shows no step on the device and waits for no time, but must leave the same
  // screen as a window drawn at once.
  EXPECT_TRUE(device.frames().empty());
  EXPECT_EQ(device.waited(), microseconds(0));
  EXPECT_EQ(console.screen(), still);
}

}  // namespace
}  // namespace zolma
