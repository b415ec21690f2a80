/*
 * Pins down what TextConsole leaves on its screen of 25 rows by 80 columns, and what it passes to
 * its device. Tests drive a console on a ScriptedDevice, then compare cells, cursor, attributes,
 * or the frames and cursor text the device recorded. Printing changes only the console's own
 * screen and the cursor text; a frame reaches the device when the console shows itself, waits or
 * reads keys. Keys must therefore be scripted before an input call, and an input call that runs
 * out of them throws BreakRequested.
 */
#include "console/text_console.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/scripted_device.hpp"

namespace zolma {
namespace {

using std::chrono::microseconds;

// RowText() gives a row at its full width, so an expected row is filled with blanks to match.
// Comparing with it also proves that the rest of the row is empty.
std::string Padded(std::string_view text) {
  std::string row(text);
  row.resize(kScreenColumns, ' ');
  return row;
}

class ConsoleTest : public ::testing::Test {
 protected:
  // Each row of the text area names itself, so that a scroll shows where rows went.
  void NameRows(int first, int last) {
    for (int row = first; row <= last; ++row) {
      console.PrintAt("row " + std::to_string(row), row, 1, kStartAttribute, 0, 1);
    }
  }
  std::string Row(int row) const { return console.screen().RowText(row); }
  Cell At(int row, int column) const { return console.screen().At(row, column); }

  // The device must stay declared before the console, which is built on it: members are
  // initialised in the order they are declared.
  ScriptedDevice device;
  TextConsole console{device};
};

// Colours.

TEST(ConsoleColours, SetColorMakesTheCurrentAttribute) {
  struct Case {
    int foreground, background;
    int attribute;
  };
  // The foreground's low four bits go to bits 0 to 3, the background's low three to bits 4 to 6,
  // and a foreground of 16 or more sets bit 7. So 26 on 0 is 10 plus 0x80, which is 0x8A, and 14
  // on 9 is 14 on 1, which is 0x1E.
  const Case cases[] = {
      {7, 0, 0x07},   {15, 0, 0x0F},  {14, 0, 0x0E},
      {16, 0, 0x80},  // 16 to 31 blink the colour 16 lower
      {26, 0, 0x8A},  {31, 0, 0x8F},  {11, 4, 0x4B},
      {14, 9, 0x1E},  // a background of 8 to 15 shows as the one 8 lower
      {7, 15, 0x77},
  };
  for (const Case& c : cases) {
    ScriptedDevice device;
    TextConsole console(device);
    console.SetColor(c.foreground, c.background);
    EXPECT_EQ(console.CurrentAttribute(), c.attribute) << c.foreground << "," << c.background;
  }
}

TEST(ConsoleColours, ColorAttributeKeepsTheBackgroundsHighBit) {
  struct Case {
    int foreground, background;
    int attribute;
  };
  // All four bits of the background count here: 14 on 9 is 9 * 16 + 14, or 0x9E, where SetColor
  // gives 0x1E. A foreground above 15 still sets bit 7, as 31 on 0 shows.
  const Case cases[] = {
      {15, 0, 0x0F}, {14, 0, 0x0E}, {31, 0, 0x8F}, {16, 0, 0x80},
      {10, 3, 0x3A}, {14, 9, 0x9E},  // bit 7 from the background, not a blink from SetColor
      {7, 15, 0xF7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextConsole::ColorAttribute(c.foreground, c.background), c.attribute)
        << c.foreground << "," << c.background;
  }
}

// Cursor output.

TEST_F(ConsoleTest, ClearScreenBlanksEveryRowInTheCurrentAttributeAndHomesTheCursor) {
  // Leaves something on row 25, which scrolling spares, to show that clearing does not spare it.
  console.PrintAt("old", 25, 1, 0x4F, 0, 1);
  console.Locate(10, 40);
  console.SetColor(14, 1);
  console.ClearScreen();
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // ASSERT ends the test at the first wrong cell, where EXPECT could report every cell of the
      // screen.
      ASSERT_EQ(At(row, column), (Cell{' ', 0x1E})) << row << "," << column;
    }
  }
  EXPECT_EQ(console.CursorRow(), 1);
  EXPECT_EQ(console.CursorColumn(), 1);
}

TEST_F(ConsoleTest, PrintInlineStartsANewRowOnlyWhenTheTextDoesNotFit) {
  struct Case {
    const char* what;
    int column;
    std::string text;
    int firstRow, firstColumn;  // where the first character lands
    int row, column_after;
  };
  // Text moves to a new row when it is longer than what is left, unless the cursor is already at
  // column 1. Nine characters at 72 end exactly at 80 and leave the cursor at 81, a wrap still
  // pending. A hundred at column 1 put 80 on row 10 and 20 on row 11, so the cursor ends at 21.
  const Case cases[] = {
      {"nine at 77 moves on first", 77, "123456789", 11, 1, 11, 10},
      {"nine at 72 fills to 80", 72, "123456789", 10, 72, 10, 81},
      {"one at 80 fits", 80, "x", 10, 80, 10, 81},
      {"two at 80 move on", 80, "xy", 11, 1, 11, 3},
      {"at column 1 a long text wraps in place", 1, std::string(100, 'w'), 10, 1, 11, 21},
      {"the empty text takes no newline", 40, "", 10, 40, 10, 40},
  };
  for (const Case& c : cases) {
    ScriptedDevice device;
    TextConsole console(device);
    console.ClearScreen();
    console.Locate(10, c.column);
    console.PrintInline(c.text);
    if (!c.text.empty()) {
      EXPECT_EQ(console.screen().At(c.firstRow, c.firstColumn).character, c.text[0]) << c.what;
    }
    EXPECT_EQ(console.CursorRow(), c.row) << c.what;
    EXPECT_EQ(console.CursorColumn(), c.column_after) << c.what;
  }
}

TEST_F(ConsoleTest, APendingWrapMakesTheNextPrintInlineStartANewRow) {
  console.ClearScreen();
  console.Locate(10, 72);
  console.PrintInline("123456789");
  // Strings count from 0 and columns from 1, so substr(71) starts at column 72.
  EXPECT_EQ(Row(10).substr(71), "123456789");
  EXPECT_EQ(console.CursorColumn(), 81);
  console.PrintInline("");  // nothing, not even the newline
  EXPECT_EQ(console.CursorRow(), 10);
  console.PrintInline("x");
  // The x goes to row 11 because column 81 leaves no room on row 10. The wrap happens only now,
  // when there is something to print.
  EXPECT_EQ(At(11, 1).character, 'x');
  EXPECT_EQ(Row(10).substr(71), "123456789");
}

TEST_F(ConsoleTest, PrintTextOfAFullRowAdvancesOneRowNotTwo) {
  console.ClearScreen();
  // Eighty characters leave a wrap pending, and the newline that follows uses it up. Carrying out
  // both would leave row 2 empty and put the b on row 3.
  console.PrintText(std::string(80, 'a'));
  EXPECT_EQ(console.CursorRow(), 2);
  EXPECT_EQ(console.CursorColumn(), 1);
  console.PrintText("b");
  EXPECT_EQ(Row(2), Padded("b"));
}

TEST_F(ConsoleTest, PrintTextOnRow25ScrollsTheTextAreaAndKeepsRow25) {
  console.ClearScreen();
  // Row 24 gets a name too, so that its move to row 23 can be seen.
  NameRows(1, 24);
  console.SetColor(10, 0);
  console.Locate(25, 1);
  console.PrintText("bottom");
  // Only rows 1 to 24 move up, by one. Row 1 is lost, row 24 becomes blank and takes the cursor,
  // and row 25 keeps the text just printed.
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(Row(row), Padded("row " + std::to_string(row + 1)));
  EXPECT_EQ(Row(24), Padded(""));
  EXPECT_EQ(At(24, 1).attribute, 0x0A);  // the new row is blank in the current attribute
  EXPECT_EQ(Row(25), Padded("bottom"));
  EXPECT_EQ(console.CursorRow(), 24);
  EXPECT_EQ(console.CursorColumn(), 1);
}

TEST_F(ConsoleTest, OutputRunningOffRow25GoesOnAtRow24) {
  console.ClearScreen();
  // "ab" fills columns 79 and 80, which leaves a wrap pending on the last row. Printing the c
  // carries it out: the text area scrolls and the c lands on row 24, not on a row 26.
  console.Locate(25, 79);
  console.PrintInline("ab");
  console.PrintInline("c");
  EXPECT_EQ(Row(25).substr(78), "ab");
  EXPECT_EQ(Row(24), Padded("c"));
  EXPECT_EQ(console.CursorRow(), 24);
}

TEST_F(ConsoleTest, NewlineOnRow24ScrollsOnlyTheTextArea) {
  console.ClearScreen();
  // Row 24 is left unnamed because the x is printed there, and row 25 is named to show that it
  // stays.
  NameRows(1, 23);
  NameRows(25, 25);
  console.Locate(24, 1);
  console.PrintText("x");
  EXPECT_EQ(Row(1), Padded("row 2"));
  EXPECT_EQ(Row(23), Padded("x"));
  EXPECT_EQ(Row(24), Padded(""));
  EXPECT_EQ(Row(25), Padded("row 25"));
}

TEST_F(ConsoleTest, LocateDropsAPendingWrapAndLocateColumnKeepsTheRow) {
  console.ClearScreen();
  console.Locate(3, 72);
  console.PrintInline("123456789");
  // Without the Locate, the pending wrap would send the a to row 4.
  console.Locate(3, 1);
  console.PrintInline("a");
  EXPECT_EQ(At(3, 1).character, 'a');
  console.Locate(7, 30);
  console.LocateColumn(6);
  EXPECT_EQ(console.CursorRow(), 7);
  EXPECT_EQ(console.CursorColumn(), 6);
}

TEST_F(ConsoleTest, CursorOutputIsWrittenInTheCurrentAttribute) {
  console.ClearScreen();
  console.SetColor(31, 0);
  console.PrintInline("Y");
  EXPECT_EQ(At(1, 1), (Cell{'Y', 0x8F}));
  // The next cell still has the start attribute, so only the printed cell was coloured.
  EXPECT_EQ(At(1, 2), (Cell{' ', kStartAttribute}));
}

TEST_F(ConsoleTest, PrintedTextGoesToTheDeviceWithANewlineForEachConsoleNewline) {
  console.ClearScreen();
  console.PrintText("Bye!");
  console.Locate(5, 75);
  console.PrintInline("too long");  // moves to the next row first
  console.Locate(6, 1);
  console.PrintText(std::string(81, 'z'));  // wraps once
  console.PrintAt("not cursor output", 20, 1, 7, 0, 1);
  // Moving the cursor with Locate adds nothing to this text. "too long" needs columns 75 to 82, so
  // a newline comes before it, and the 81 z's have one after the 80th and one at their end.
  EXPECT_EQ(device.cursorText(), "Bye!\n\ntoo long" + std::string(80, 'z') + "\nz\n");
  EXPECT_TRUE(device.frames().empty());  // printing alone shows nothing
}

// A device that never shows the screen (a plain output stream): it is
// handed whole lines where they fit their row, and counts them.
class LinesOnlyDevice : public ScriptedDevice {
 public:
  bool ShowsScreen() const override { return false; }
  void CursorLine(std::string_view text) override {
    ++lines_;
    // The line must still be handed on after counting, since the test compares the device's
    // cursorText() with that of a device that shows the screen.
    ConsoleDevice::CursorLine(text);
  }
  int lines() const { return lines_; }

 private:
  int lines_ = 0;
};

// The text printed, and where the cursor ends, are the same whether the
// device shows the screen or takes lines alone.
TEST(ConsoleOnALinesOnlyDevice, PrintsWhatAShownConsolePrints) {
  using Script = std::function<void(TextConsole&)>;
  // Each script runs on a fresh console of either kind, and the two are compared with each other,
  // not with a fixed text. wholeLines alone concerns the plain device.
  struct Case {
    const char* what;
    Script script;
    int wholeLines;  // handed over at once
  } cases[] = {
      {"lines of every length",
       [](TextConsole& c) {
         // The five lengths from 0 to 80 fit on a row and are handed over whole; 81, 160, 161 and
         // 200 don't fit and are not counted.
         for (std::size_t length : {0, 1, 41, 79, 80, 81, 160, 161, 200}) c.PrintText(std::string(length, 'x'));
       },
       5},
      {"a line after text on its row",
       [](TextConsole& c) {
         // "ab" and "cd" share a row and "ef" has one to itself; one whole line is counted.
         c.PrintInline("ab");
         c.PrintText("cd");
         c.PrintText("ef");
       },
       1},
      {"lines scrolling the text area",
       [](TextConsole& c) {
         // Starting on row 23, the output soon reaches row 24 and scrolls with nearly every line,
         // yet all thirty are handed over whole. "last" has no newline and isn't counted.
         c.Locate(23, 1);
         for (int i = 0; i < 30; ++i) c.PrintText("line " + std::to_string(i));
         c.PrintInline("last");
       },
       30},
      {"a line that does not fit what is left of its row",
       [](TextConsole& c) {
         // Three characters short of room, "too long" moves to the next row and is not handed over
         // whole. The line after it is, though its bytes are not plain ASCII.
         c.Locate(5, 75);
         c.PrintText("too long");
         c.PrintText("\xb3\x01\xff");
       },
       1},
  };
  for (const Case& c : cases) {
    ScriptedDevice shown;
    TextConsole shownConsole(shown);
    c.script(shownConsole);
    LinesOnlyDevice plain;
    TextConsole plainConsole(plain);
    c.script(plainConsole);
    EXPECT_EQ(plain.cursorText(), shown.cursorText()) << c.what;
    EXPECT_EQ(plainConsole.CursorRow(), shownConsole.CursorRow()) << c.what;
    EXPECT_EQ(plainConsole.CursorColumn(), shownConsole.CursorColumn()) << c.what;
    EXPECT_EQ(plain.lines(), c.wholeLines) << c.what;
  }
}

// Direct cell operations.

// A row of the list window: frame edges that must stay, a name between.
std::string ListRow(int row) {
  // A row has a bar at columns 1 and 80 and dots up to column 79. Those columns look the same on
  // every row, so a row whose middle has moved still equals the ListRow() of the row it came from.
  std::string text = "|row " + std::to_string(row);
  text.resize(kScreenColumns - 1, '.');
  return text + "|";
}

TEST(ConsoleScroll, ScrollWindowUpMovesTheRectangleAndFillsWithItsTopLeftAttribute) {
  struct Case {
    int lines;
    int moved;  // rows moved up; 16 blanks the whole list area
  };
  // The window of rows 8 to 23 has 16 rows, so scrolling by 16 or more blanks it, and so does 0.
  // Taken modulo 256, 256 is 0 and blanks it, 257 is 1 and moves it by one, and -1 is 255 and
  // blanks it.
  const Case cases[] = {
      {1, 1}, {15, 15}, {16, 16}, {0, 16}, {17, 16},
      {256, 16},  // taken modulo 256
      {257, 1}, {-1, 16},
  };
  for (const Case& c : cases) {
    ScriptedDevice device;
    TextConsole console(device);
    console.ClearScreen();
    for (int row = 7; row <= 24; ++row) {
      // Only row 8 has another attribute, so the fill can be traced to the top-left cell as it was
      // before the scroll.
      console.PrintAt(ListRow(row), row, 1, row == 8 ? 0x1F : 0x0A, 0, 1);
    }
    console.Locate(12, 30);
    // Columns 2 to 77 scroll. The dots at 78 and 79 and both bars lie outside and must stay, with
    // their attributes.
    console.ScrollWindowUp(8, 2, 23, 77, c.lines);
    const Screen& screen = console.screen();
    for (int row = 8; row <= 23; ++row) {
      if (row + c.moved <= 23) {
        EXPECT_EQ(screen.RowText(row), ListRow(row + c.moved)) << "lines " << c.lines;
      } else {
        // One bar, 76 blanks for columns 2 to 77, then the untouched dots and bar make up the 80
        // columns.
        EXPECT_EQ(screen.RowText(row), "|" + std::string(76, ' ') + "..|")
            << "row " << row << ", lines " << c.lines;
        EXPECT_EQ(screen.At(row, 2).attribute, 0x1F) << "fill of the top-left cell";
        EXPECT_EQ(screen.At(row, 77).attribute, 0x1F);
        EXPECT_EQ(screen.At(row, 78).attribute, row == 8 ? 0x1F : 0x0A);
      }
    }
    EXPECT_EQ(screen.RowText(7), ListRow(7));
    EXPECT_EQ(screen.RowText(24), ListRow(24));
    EXPECT_EQ(console.CursorRow(), 12);
    EXPECT_EQ(console.CursorColumn(), 30);
  }
}

TEST_F(ConsoleTest, ScrollWindowUpByFifteenLeavesTheBottomRowOnTop) {
  console.ClearScreen();
  console.Locate(23, 2);
  console.PrintInline("Command bar");
  // Fifteen is one less than the window's 16 rows, so row 23 lands on row 8 and everything below
  // it is blank.
  console.ScrollWindowUp(8, 2, 23, 77, 15);
  EXPECT_EQ(Row(8), Padded(" Command bar"));
  for (int row = 9; row <= 23; ++row) EXPECT_EQ(Row(row), Padded("")) << row;
  console.PrintInline("!");  // where the cursor was
  // The text filled columns 2 to 12 of row 23 before it moved away. The cursor doesn't move with
  // it, so the next character goes to column 13 of row 23.
  EXPECT_EQ(At(23, 13).character, '!');
}

TEST_F(ConsoleTest, PaintAttributeChangesOnlyTheAttributesOfTheRectangle) {
  console.ClearScreen();
  NameRows(1, 6);
  console.PaintAttribute(2, 2, 4, 5, 0x8E, 0, 0);
  // The loops go at least one row and one column past each side of the rectangle, so that paint
  // outside it would be found.
  for (int row = 1; row <= 6; ++row) {
    EXPECT_EQ(Row(row), Padded("row " + std::to_string(row)));
    for (int column = 1; column <= 7; ++column) {
      const bool inside = row >= 2 && row <= 4 && column >= 2 && column <= 5;
      EXPECT_EQ(At(row, column).attribute, inside ? 0x8E : kStartAttribute) << row << "," << column;
    }
  }
}

TEST_F(ConsoleTest, PrintAtWritesRawBytesOnIntoTheNextRowWithoutMovingTheCursor) {
  struct Case {
    const char* what;
    std::string text;
    int row, column;
    std::vector<std::pair<int, int>> cells;  // where each byte goes
  };
  const Case cases[] = {
      {"in a row", "ab", 3, 5, {{3, 5}, {3, 6}}},
      {"past column 80", "xyz", 3, 79, {{3, 79}, {3, 80}, {4, 1}}},
      {"control bytes are cells", std::string("\r\n\x07", 3), 5, 1, {{5, 1}, {5, 2}, {5, 3}}},
      {"the empty text", "", 6, 1, {}},
  };
  for (const Case& c : cases) {
    ScriptedDevice device;
    TextConsole console(device);
    console.ClearScreen();
    console.Locate(20, 20);
    console.PrintAt(c.text, c.row, c.column, 0x4E, 0, 0);
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      const auto [row, column] = c.cells[i];
      EXPECT_EQ(console.screen().At(row, column),
                (Cell{static_cast<std::uint8_t>(c.text[i]), 0x4E}))
          << c.what;
    }
    // Only the printed cells can have the attribute 0x4E on this screen, so counting it finds
    // bytes written anywhere else, even for the empty text.
    int written = 0;
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        written += console.screen().At(row, column).attribute == 0x4E;
      }
    }
    EXPECT_EQ(written, static_cast<int>(c.cells.size())) << c.what;
    EXPECT_EQ(console.CursorRow(), 20);
    EXPECT_EQ(console.CursorColumn(), 20);
    EXPECT_EQ(console.CurrentAttribute(), kStartAttribute);
  }
}

TEST_F(ConsoleTest, PrintAtDropsTheBytesThatWouldLieBeyondTheScreen) {
  console.ClearScreen();
  // Cell (1, 1) is compared with this copy because the c, having no cell after (25, 80), must not
  // come round to the top of the screen.
  const Screen before = console.screen();
  console.PrintAt("abc", 25, 79, 0x0F, 0, 1);
  EXPECT_EQ(At(25, 79), (Cell{'a', 0x0F}));
  EXPECT_EQ(At(25, 80), (Cell{'b', 0x0F}));
  EXPECT_EQ(At(1, 1), before.At(1, 1));
}

TEST(ConsolePrintAt, KeepsOnlyTheBytesThatFallOnTheScreenAtEitherEnd) {
  // The start may lie off the screen at either end, and bytes are dropped only where they have no
  // cell. With row 1, column -5 and length 8, the first six bytes are lost and the last two land
  // in columns 1 and 2.
  struct Case {
    int row, column;
    int length;
  } const cases[] = {
      {1, 0, 3},     {1, -5, 8},  {0, 79, 4},   {0, 1, 85},  {-3, 1, 300}, {25, 79, 3},
      {25, 80, 1},   {25, 81, 2}, {26, 1, 5},   {1, 1, 2000}, {1, 1, 2100}, {0, 0, 2200},
      {-100, 1, 5},  {1, -2000, 2005},
  };
  for (const Case& c : cases) {
    ScriptedDevice device;
    TextConsole console(device);
    console.ClearScreen();
    std::string text;
    // The pattern runs from '!' to 'z' and repeats after 90 characters. It has no blank, and since
    // 90 is not a row's length, text shifted by a whole row would not match.
    for (int i = 0; i < c.length; ++i) text.push_back(static_cast<char>('!' + i % 90));
    console.PrintAt(text, c.row, c.column, 0x4E, 0, 1);
    Screen expected;
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        // The position of this cell in the text: its distance from the top-left cell, less that of
        // the text's start. For row 0, column 79 the start is at -2, so cell (1, 1) takes the byte
        // at index 2.
        const long index = (row - 1L) * kScreenColumns + (column - 1) -
                           ((c.row - 1L) * kScreenColumns + (c.column - 1));
        expected.At(row, column) = index >= 0 && index < c.length
                                       ? Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(index)]), 0x4E}
                                       : Cell{' ', kStartAttribute};
      }
    }
    EXPECT_EQ(console.screen(), expected) << c.row << "," << c.column << " " << c.length;
  }
}

TEST(ConsoleDelay, RetraceDelayWaitsTwentyFiveRetracesPerCountAndOneMoreRound) {
  struct Case {
    int count;
    microseconds waited;
  };
  // A count above 0 waits 25 * (count + 1) retraces of 32 microseconds: 50 of them for 1 and 100
  // for 3. A count of 0 waits for nothing and shows nothing either.
  const Case cases[] = {{0, microseconds(0)}, {1, microseconds(50 * 32)}, {3, microseconds(100 * 32)}};
  for (const Case& c : cases) {
    ScriptedDevice device;
    TextConsole console(device);
    console.ClearScreen();
    console.PrintAt("step", 1, 1, 7, 0, 0);
    console.RetraceDelay(c.count);
    EXPECT_EQ(device.waited(), c.waited) << c.count;
    if (c.count == 0) {
      EXPECT_TRUE(device.frames().empty());
    } else {
      ASSERT_EQ(device.frames().size(), 1u);
      EXPECT_EQ(device.LastFrame().at, microseconds(0)) << "shown before the wait";
      EXPECT_EQ(device.LastFrame().screen.RowText(1), Padded("step"));
      EXPECT_EQ(device.LastFrame().cursor.shape, CursorShape::kHidden);
    }
  }
}

// Showing.

TEST_F(ConsoleTest, FifteenPrintedRowsAndOneReadLineMakeOneFrame) {
  device.Type("\n");
  console.ClearScreen();
  console.Locate(8, 5);
  for (int i = 1; i <= 15; ++i) {
    console.Locate(23, 2);
    console.PrintInline("door " + std::to_string(i));
    // Each pass leaves row 23 blank for the next door. After the last one door 15 is on row 22,
    // where the frame must show it.
    console.ScrollWindowUp(8, 2, 23, 77, 1);
  }
  console.Locate(23, 2);
  console.PrintInline("Command");
  console.InputField("");
  // Thirty changes to the screen have made no frame by themselves; only the wait for the answer
  // sends one.
  ASSERT_EQ(device.frames().size(), 1u);
  EXPECT_EQ(device.LastFrame().screen.RowText(22), Padded(" door 15"));
}

TEST_F(ConsoleTest, KeysThatChangeNothingSendNoNewFrame) {
  device.Press(Key::Function(1));
  device.Press(Key::Ctrl('t'));
  device.Press(Key::Function(12));
  device.Type("\n");
  console.ClearScreen();
  console.InputLine("");
  // The one frame is that of the prompt. The three keys leave the line and the cursor as they
  // were, so there is nothing new to send.
  EXPECT_EQ(device.frames().size(), 1u);
}

TEST_F(ConsoleTest, ShowSendsTheScreenOnceWithTheCursorHidden) {
  console.ClearScreen();
  console.PrintText("end");
  console.Show();
  // The second call finds the screen and cursor already shown and sends nothing.
  console.Show();
  ASSERT_EQ(device.frames().size(), 1u);
  EXPECT_EQ(device.LastFrame().cursor.shape, CursorShape::kHidden);
  EXPECT_EQ(device.LastFrame().screen.RowText(1), Padded("end"));
}

// Keyboard operations.

TEST_F(ConsoleTest, InputFieldAtColumn67ShowsTheMarkAndTakesTheTextFrom69) {
  device.Type("abc\n");
  console.ClearScreen();
  console.Locate(23, 67);
  EXPECT_EQ(console.InputField(""), "abc");
  // The question mark and its blank take columns 67 and 68, which leaves 69 for the first typed
  // character. The first frame has the cursor there before anything is typed.
  EXPECT_EQ(Row(23).substr(66, 6), "? abc ");
  const CursorView first = device.frames().front().cursor;
  EXPECT_EQ(first, (CursorView{23, 69, CursorShape::kUnderline}));
  EXPECT_EQ(console.CursorRow(), 24);
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(device.cursorText(), "? abc\n");
}

TEST_F(ConsoleTest, APromptFollowsTheCursorAndWrapsWithoutTheLineFitRule) {
  device.Type("x\n");
  console.ClearScreen();
  console.Locate(1, 78);
  // With the mark the prompt has five characters and only three columns are left. PrintInline
  // would move a text of that length to row 2 as a whole; here it runs on, so "abc" stays and the
  // mark wraps.
  console.InputField("abc");
  EXPECT_EQ(Row(1).substr(77), "abc");
  EXPECT_EQ(Row(2), Padded("? x"));
}

TEST(ConsoleInput, InputFieldTakesOneItem) {
  struct Case {
    const char* what;
    std::string typed;
    std::string item;
    int redos;
  };
  // Blanks around an item are dropped unless they stand inside quotes, and a quote counts as one
  // only at the start. An unquoted comma, or anything but blanks after the closing quote, rejects
  // the whole answer and asks again, so those cases type a second answer.
  const Case cases[] = {
      {"a word", "word\n", "word", 0},
      {"blanks around a word", "   word  \n", "word", 0},
      {"blanks inside stay", " two words \n", "two words", 0},
      {"the empty answer", "\n", "", 0},
      {"blanks only", "    \n", "", 0},
      {"quoted", "\" a, b \"\n", " a, b ", 0},
      {"quoted then blanks", "  \"x\"   \n", "x", 0},
      {"an unclosed quote runs to the end", "\"a, b  \n", "a, b  ", 0},
      {"a quote inside a word is kept", "it\"s\n", "it\"s", 0},
      {"an unquoted comma", "a,b\nok\n", "ok", 1},
      {"a trailing comma", "a,\nok\n", "ok", 1},
      {"a word after the closing quote", "\"a\" b\nok\n", "ok", 1},
      {"asked again until accepted", ",\n\"\"x\nfine\n", "fine", 2},
  };
  for (const Case& c : cases) {
    ScriptedDevice device(c.typed);
    TextConsole console(device);
    console.ClearScreen();
    EXPECT_EQ(console.InputField("Name"), c.item) << c.what;
    std::size_t redos = 0;
    // Counts the messages in the cursor text, which keeps them even when the screen has scrolled.
    // Searching on from at + 1 finds the next one.
    for (std::size_t at = device.cursorText().find("Redo from start"); at != std::string::npos;
         at = device.cursorText().find("Redo from start", at + 1)) {
      ++redos;
    }
    EXPECT_EQ(redos, static_cast<std::size_t>(c.redos)) << c.what;
  }
}

TEST(ConsoleInput, InputNumberReadsTheNumberSyntax) {
  struct Case {
    const char* what;
    std::string typed;
    float value;
    int redos;
    int overflows;
  };
  // An empty or blank answer is 0, and blanks between digits are ignored. A number too large for a
  // float, such as 1E39, counts under both overflows and redos, because it is reported and then
  // asked for again. 1E400 goes beyond a double as well and must be treated alike, not as bad
  // syntax.
  const Case cases[] = {
      {"digits", "12\n", 12, 0, 0},
      {"a blank between digits", "1 2\n", 12, 0, 0},
      {"the empty answer", "\n", 0, 0, 0},
      {"blanks only", "   \n", 0, 0, 0},
      {"a fraction", "2.5\n", 2.5f, 0, 0},
      {"blanks around", "  -7  \n", -7, 0, 0},
      {"an exponent", "1.5E2\n", 150, 0, 0},
      {"hexadecimal", "&H1F\n", 31, 0, 0},
      {"a type mark", "3!\n", 3, 0, 0},
      {"the largest single", "3.4E38\n", 3.4e38f, 0, 0},
      {"letters after the number", "12abc\n5\n", 5, 1, 0},
      {"letters alone", "abc\n5\n", 5, 1, 0},
      {"a comma", "1,2\n5\n", 5, 1, 0},
      {"beyond single precision", "1E39\n5\n", 5, 1, 1},
      {"beyond it below zero", "-1E39\n5\n", 5, 1, 1},
      {"beyond double precision too", "1E400\n5\n", 5, 1, 1},
  };
  for (const Case& c : cases) {
    ScriptedDevice device(c.typed);
    TextConsole console(device);
    console.ClearScreen();
    EXPECT_EQ(console.InputNumber(""), c.value) << c.what;
    const std::string& text = device.cursorText();
    std::size_t redos = 0, overflows = 0;
    for (std::size_t at = text.find("Redo from start"); at != std::string::npos;
         at = text.find("Redo from start", at + 1)) {
      ++redos;
    }
    for (std::size_t at = text.find("Overflow"); at != std::string::npos;
         at = text.find("Overflow", at + 1)) {
      ++overflows;
    }
    EXPECT_EQ(redos, static_cast<std::size_t>(c.redos)) << c.what;
    EXPECT_EQ(overflows, static_cast<std::size_t>(c.overflows)) << c.what;
  }
}

TEST_F(ConsoleTest, ARejectedAnswerIsFollowedByABlankRowAndRedoFromStart) {
  device.Type("a,b\nok\n");
  console.ClearScreen();
  EXPECT_EQ(console.InputField("Name"), "ok");
  EXPECT_EQ(Row(1), Padded("Name? a,b"));
  // Enter moves to row 2, which stays empty, so the message stands on row 3 and the prompt returns
  // on row 4.
  EXPECT_EQ(Row(2), Padded(""));
  EXPECT_EQ(Row(3), Padded("Redo from start"));
  EXPECT_EQ(Row(4), Padded("Name? ok"));
  EXPECT_EQ(device.cursorText(), "Name? a,b\n\nRedo from start\nName? ok\n");
}

TEST_F(ConsoleTest, AnOverflowShowsOverflowAndThenRedoFromStart) {
  device.Type("1E39\n5\n");
  console.ClearScreen();
  EXPECT_EQ(console.InputNumber(""), 5);
  EXPECT_EQ(Row(1), Padded("? 1E39"));
  EXPECT_EQ(Row(2), Padded(""));
  // The overflow message comes first, on the row where the redo message would otherwise stand, and
  // pushes that and the prompt one row down.
  EXPECT_EQ(Row(3), Padded("Overflow"));
  EXPECT_EQ(Row(4), Padded("Redo from start"));
  EXPECT_EQ(Row(5), Padded("? 5"));
}

TEST_F(ConsoleTest, ARejectedAnswerOnRow23MovesTheTextAreaUpByTwo) {
  device.Type("a,b\n");
  console.ClearScreen();
  NameRows(1, 22);
  console.PrintAt("status", 25, 1, 7, 0, 1);
  console.Locate(23, 1);
  // Enter takes the cursor from row 23 to 24. The newline for the blank row and the one after the
  // message each scroll the text area once, which moves the answer to row 21.
  EXPECT_THROW(console.InputField("Door"), BreakRequested);  // the keys run out at the new prompt

  // The frame shown while the second answer was awaited.
  const ScriptedDevice::Frame* asked = nullptr;
  // The last frame won't do, since the break changes the screen again. The one wanted has the
  // cursor behind the new prompt: "Door? " fills six columns of row 24, so it stands in column 7.
  for (const ScriptedDevice::Frame& frame : device.frames()) {
    if (frame.cursor == CursorView{24, 7, CursorShape::kUnderline}) {
      asked = &frame;
      break;
    }
  }
  ASSERT_NE(asked, nullptr);
  const Screen& screen = asked->screen;
  for (int row = 1; row <= 20; ++row) {
    EXPECT_EQ(screen.RowText(row), Padded("row " + std::to_string(row + 2)));
  }
  EXPECT_EQ(screen.RowText(21), Padded("Door? a,b"));
  EXPECT_EQ(screen.RowText(22), Padded(""));
  EXPECT_EQ(screen.RowText(23), Padded("Redo from start"));
  EXPECT_EQ(screen.RowText(24), Padded("Door? "));
  EXPECT_EQ(screen.RowText(25), Padded("status"));
}

TEST_F(ConsoleTest, InputLineReturnsTheLineExactlyAsTyped) {
  device.Type("  a, \"b\" ,c  \n");
  console.ClearScreen();
  // Quotes, commas and the blanks at both ends come back untouched, where InputField would reject
  // or trim them. The prompt also gets no question mark.
  EXPECT_EQ(console.InputLine("Line: "), "  a, \"b\" ,c  ");
  EXPECT_EQ(Row(1), Padded("Line:   a, \"b\" ,c"));
  EXPECT_EQ(console.CursorRow(), 2);
}

TEST_F(ConsoleTest, WaitKeyTakesOneKeyOfAnyKindAlreadyTyped) {
  device.Press(Key{Key::kUp});
  device.Type("x");
  console.ClearScreen();
  console.Locate(5, 5);
  console.WaitKey();
  // The cursor key alone ends the wait, and the x is left for the next read.
  EXPECT_EQ(device.KeysLeft(), 1u);
  ASSERT_EQ(device.frames().size(), 1u);
  EXPECT_EQ(device.LastFrame().cursor.shape, CursorShape::kHidden);
  EXPECT_EQ(device.LastFrame().screen, console.screen());
  // The key is not echoed at the cursor.
  EXPECT_EQ(Row(5), Padded(""));
}

TEST_F(ConsoleTest, WaitKeyAtTheEndOfInputBreaks) {
  console.ClearScreen();
  console.PrintText("Hit any key to return to system");
  // With no key scripted the wait meets the end of input. The break message is shown before the
  // exception leaves, so the last frame already has it on row 2, below the printed line.
  EXPECT_THROW(console.WaitKey(), BreakRequested);
  EXPECT_EQ(device.LastFrame().screen.RowText(2), Padded("*Break*"));
  EXPECT_EQ(device.LastFrame().cursor.shape, CursorShape::kHidden);
}

// A long run's progress is where Ctrl+C stops it: "*Break*" on a line of its
// own, as the line editor shows it, then the Break.
TEST(ConsoleProgress, ABreakTypedStopsTheWorkAtItsNextProgress) {
  class BreakableDevice : public ScriptedDevice {
   public:
    bool BreakTyped() override { return broken; }
    bool broken = false;
  };
  BreakableDevice device;
  TextConsole console(device);
  console.PrintText("Door 1");
  // With no break typed this call must return normally, so that the work can go on to Door 2.
  console.ShowProgress();
  device.broken = true;
  console.PrintText("Door 2");
  EXPECT_THROW(console.ShowProgress(), BreakRequested);
  // The doors took rows 1 and 2, so the message stands on row 3 and its newline leaves the cursor
  // at the start of row 4.
  EXPECT_EQ(console.screen().RowText(3).substr(0, 8), "*Break* ");
  EXPECT_EQ(console.CursorRow(), 4);
  EXPECT_EQ(console.CursorColumn(), 1);
}

}  // namespace
}  // namespace zolma
