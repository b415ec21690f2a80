// The renderer sends the least that draws a frame: no synchronized update
// around a frame drawn in one stretch, erasing where it costs less than
// blanks, and nothing of what the screen shows changed (the emulator test
// beside this one checks that over random frames).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "terminal/frame_renderer.hpp"
#include "support/vterm_screen.hpp"

namespace zolma {
namespace {

constexpr std::string_view kSyncBegin = "\x1b[?2026h";

// The column only counts up and does not wrap to the next row, so the text must end by
// kScreenColumns.
void Put(Screen& screen, int row, int column, std::string_view text, std::uint8_t attribute) {
  for (char c : text) screen.At(row, column++) = Cell{static_cast<std::uint8_t>(c), attribute};
}

// A screen like the editor's: a framed list of text rows in several colours.
Screen Busy() {
  Screen screen;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // No cell is blank, and in a given column each row has another letter: in column 1, row 8
      // has 'j' and row 14 has 'p'. Both attributes are on black, and rows six apart share theirs,
      // so a scroll by six brings the right colours along.
      screen.At(row, column) = Cell{static_cast<std::uint8_t>('a' + (row + column) % 26),
                                    static_cast<std::uint8_t>(row % 2 ? 0x0B : 0x0E)};
    }
  }
  return screen;
}

// The same with row 7 blank from column 31.
Screen EndingInBlanks() {
  Screen screen = Busy();
  // Row 7 is odd and has 0x0B already, so only the characters differ from Busy.
  for (int column = 31; column <= kScreenColumns; ++column) screen.At(7, column) = Cell{' ', 0x0B};
  return screen;
}

bool Holds(const std::string& bytes, std::string_view part) { return bytes.find(part) != std::string::npos; }

// Each case draws its first screen, changes a copy of it and draws that with the same renderer.
// Only the second frame's bytes are checked, but the emulator takes both frames and must show the
// changed screen, so a short frame that draws wrongly fails too.
TEST(LeastBytes, EachFrameTakesTheBytesItNeeds) {
  struct Case {
    const char* name;
    Screen before;
    CursorView beforeCursor;
    std::function<void(Screen&)> change;
    CursorView cursor;
    std::function<void(const std::string&)> check;
  };
  Screen prompt;
  Put(prompt, 24, 1, "Answer? ab", 14);
  // The prompt's ten characters fill columns 1 to 10, and the first frame leaves the cursor on 11
  // with the pen at attribute 14. A character typed there needs no move and no colour, and
  // printing it takes the cursor to 12.
  const CursorView atAnswer{24, 11, CursorShape::kUnderline};
  const CursorView pastAnswer{24, 12, CursorShape::kUnderline};
  const Case cases[] = {
      {"a typed character is the character", prompt, atAnswer, [](Screen& s) { Put(s, 24, 11, "c", 14); },
       pastAnswer, [](const std::string& b) { EXPECT_EQ(b, "c"); }},
      {"a typed blank is a blank, cheaper than a move", prompt, atAnswer,
       [](Screen& s) { Put(s, 24, 11, " ", 14); }, pastAnswer, [](const std::string& b) { EXPECT_EQ(b, " "); }},
      {"a frame in one stretch is no synchronized update", prompt, atAnswer,
       [](Screen& s) { Put(s, 24, 11, "cdef", 14); }, CursorView{24, 15, CursorShape::kUnderline},
       [](const std::string& b) { EXPECT_EQ(b, "cdef"); }},
      {"a frame in two stretches is one", prompt, atAnswer,
       [](Screen& s) {
         // Unchanged rows lie between these two changes, so the frame has to jump and could be
         // seen half drawn.
         Put(s, 2, 1, "top", 14);
         Put(s, 24, 11, "c", 14);
       },
       pastAnswer,
       [](const std::string& b) {
         EXPECT_EQ(b.substr(0, kSyncBegin.size()), kSyncBegin) << b;
         EXPECT_EQ(b.substr(b.size() - 8), "\x1b[?2026l") << b;
       }},
      {"a screen cleared to one prompt is erased", Busy(), CursorView{},
       [](Screen& s) {
         // The prompt's 41 characters fill columns 5 to 45, which puts the cursor on 46. They
         // leave 59 of the 100 bytes allowed below for the erase, the moves and the colours.
         s = Screen{};
         Put(s, 10, 5, "Do you wish to save this session (Y/n) ? ", 7);
       },
       CursorView{10, 46, CursorShape::kUnderline},
       [](const std::string& b) {
         EXPECT_TRUE(Holds(b, "\x1b[2J") || Holds(b, "\x1b[J")) << b;
         EXPECT_LE(b.size(), 100u) << b;
       }},
      {"the rest of a row cleared is erased to its end", Busy(), CursorView{},
       [](Screen& s) {
         for (int column = 20; column <= kScreenColumns; ++column) s.At(7, column) = Cell{' ', 0x0B};
       },
       CursorView{},
       [](const std::string& b) {
         EXPECT_EQ(b, "\x1b[7;20H\x1b[K") << "the pen is on black already";
       }},
      {"a run of blanks inside a row is erased as a run", Busy(), CursorView{},
       [](Screen& s) {
         for (int column = 20; column <= 59; ++column) s.At(7, column) = Cell{' ', 0x1F};
       },
       CursorView{},
       [](const std::string& b) {
         // Columns 20 to 59 are 40 cells, the count ECH carries. Letters follow from column 60, so
         // an erase to the end of the row would take them too. ECH erases in the pen's background,
         // hence the change to blue.
         EXPECT_TRUE(Holds(b, "\x1b[40X")) << b;
         EXPECT_TRUE(Holds(b, "\x1b[44m")) << "erased on blue" << b;
       }},
      {"cells blanked before blanks that end the row are erased to the end", EndingInBlanks(), CursorView{},
       [](Screen& s) {
         for (int column = 10; column <= 30; ++column) s.At(7, column) = Cell{' ', 0x0B};
         Put(s, 7, 40, "y", 0x0B);
       },
       CursorView{},
       [](const std::string& b) {
         // Columns 10 to 30 would take \x1b[21X, five bytes, against three for \x1b[K. The longer
         // erase costs no redrawing, as the row was blank from 31 on and the y is new in this
         // frame.
         EXPECT_TRUE(Holds(b, "\x1b[K")) << b;
         EXPECT_FALSE(Holds(b, "X")) << "an erase to the end costs less than one of the run" << b;
       }},
      {"a list paged on by six rows is scrolled", Busy(), CursorView{},
       [](Screen& s) {
         const Screen old = s;
         for (int row = 8; row <= 16; ++row) {
           for (int column = 1; column <= kScreenColumns; ++column) s.At(row, column) = old.At(row + 6, column);
         }
         for (int row = 17; row <= 22; ++row) {
           for (int column = 1; column <= kScreenColumns; ++column) s.At(row, column) = Cell{' ', 0x0B};
           Put(s, row, 3, "new door " + std::to_string(row), 0x0B);
         }
       },
       CursorView{},
       [](const std::string& b) {
         // Rows 8 to 22 become the scrolling region and move up by six, then the region is reset,
         // lest later line feeds scroll only those rows. Row 8 now shows the old row 14, and rows
         // 17 to 22 come in empty.
         EXPECT_TRUE(Holds(b, "\x1b[8;22r\x1b[6S\x1b[r")) << b;
         EXPECT_LT(b.size(), 200u) << "only the doors scrolled in are drawn";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameRenderer renderer({Charset::kUtf8, true, true});
    VtermScreen vt;
    vt.Feed(FrameRenderer::StartBytes());
    vt.Feed(renderer.Render(c.before, c.beforeCursor));
    Screen after = c.before;
    c.change(after);
    const std::string bytes = renderer.Render(after, c.cursor);
    c.check(bytes);
    vt.Feed(bytes);
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell& cell = after.At(row, column);
        ASSERT_EQ(vt.Character(row, column), cell.character) << row << "," << column;
        ASSERT_EQ(vt.Background(row, column), (cell.attribute >> 4) & 7) << row << "," << column;
      }
    }
    if (c.cursor.shape != CursorShape::kHidden) {
      EXPECT_EQ(vt.CursorRow(), c.cursor.row);
      EXPECT_EQ(vt.CursorColumn(), c.cursor.column);
    }
  }
}

// On a terminal larger than the screen, what lies beyond it keeps the
// colours of the first frame's clear, whatever the frames erase or scroll.
TEST(LeastBytes, AWiderTerminalKeepsItsColoursBeyondTheScreen) {
  // The changes build on one another in the same screen. On this wider terminal an erase to the
  // end of row 7 would run blue into columns 81 to 100, one from row 10 down would colour rows 26
  // to 30 as well, and a scroll moves rows in their full width.
  const std::function<void(Screen&)> changes[] = {
      [](Screen& s) {
        for (int column = 20; column <= kScreenColumns; ++column) s.At(7, column) = Cell{' ', 0x1F};
      },
      [](Screen& s) {
        for (int row = 10; row <= kScreenRows; ++row) {
          for (int column = 1; column <= kScreenColumns; ++column) s.At(row, column) = Cell{' ', 0x4E};
        }
      },
      [](Screen& s) {
        const Screen old = s;
        for (int row = 8; row <= 16; ++row) {
          for (int column = 1; column <= kScreenColumns; ++column) s.At(row, column) = old.At(row + 6, column);
        }
        for (int row = 17; row <= 22; ++row) {
          for (int column = 1; column <= kScreenColumns; ++column) s.At(row, column) = Cell{' ', 0x2A};
        }
      },
  };
  FrameRenderer renderer({Charset::kUtf8, true, true});
  VtermScreen vt(30, 100);
  vt.Feed(FrameRenderer::StartBytes());
  Screen screen = Busy();
  vt.Feed(renderer.Render(screen, CursorView{}));
  for (const auto& change : changes) {
    change(screen);
    vt.Feed(renderer.Render(screen, CursorView{}));
    for (int row = 1; row <= 30; ++row) {
      for (int column = 1; column <= 100; ++column) {
        if (row <= kScreenRows && column <= kScreenColumns) {
          ASSERT_EQ(vt.Background(row, column), (screen.At(row, column).attribute >> 4) & 7) << row << "," << column;
        } else {
          // 0 is the black of the first clear; a cell in the terminal's default colours would read
          // -1.
          ASSERT_EQ(vt.Background(row, column), 0) << row << "," << column;
          ASSERT_EQ(vt.Character(row, column), U' ') << row << "," << column;
        }
      }
    }
  }
}

// A terminal that erases in its own colours is drawn without erasing: after
// the clear of the first frame, no EL, ECH or ED, whatever the frames.
TEST(LeastBytes, ATerminalWithoutColourEraseIsNeverErasedIn) {
  FrameRenderer renderer({Charset::kUtf8, true, false});
  const std::string first = renderer.Render(Busy(), CursorView{});
  EXPECT_TRUE(Holds(first, "\x1b[0m\x1b[2J")) << "cleared in the terminal's own colours";
  // The same screen as the first frame drew, so the 23 rows blanked below, 1840 cells, are all
  // that changes.
  Screen screen = Busy();
  for (int row = 3; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) screen.At(row, column) = Cell{' ', 0x07};
  }
  const std::string cleared = renderer.Render(screen, CursorView{});
  for (std::string_view erase : {"K", "X", "J"}) {
    for (std::size_t at = cleared.find("\x1b["); at != std::string::npos; at = cleared.find("\x1b[", at + 1)) {
      // The first byte that is no parameter ends the sequence and names it, as H does in
      // \x1b[7;20H; letters drawn as text are not compared.
      const std::size_t end = cleared.find_first_not_of("0123456789;?", at + 2);
      EXPECT_NE(cleared.substr(end, 1), erase) << cleared.substr(at, end - at + 1);
    }
  }
}

}  // namespace
}  // namespace zolma
