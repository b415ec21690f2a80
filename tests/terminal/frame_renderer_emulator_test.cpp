// The renderer's frames fed to a terminal emulator: what it shows is the
// screen model, on every kind of terminal and in every size.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "text/cp437.hpp"
#include "text/latin1.hpp"
#include "terminal/frame_renderer.hpp"
#include "terminal/prompt_line.hpp"
#include "support/cp437_chart.hpp"
#include "support/vterm_screen.hpp"

namespace zolma {
namespace {

// What the emulator must show for the byte: its glyph under UTF-8; on an
// 8-bit terminal, a blank for a control and otherwise what the emulator makes
// of the byte sent alone (it has no CP437 font of its own), the byte's
// Latin-1 stand-in on a Latin-1 terminal (ShownAsLatin1).
char32_t Expected(std::uint8_t byte, Charset charset) {
  if (charset == Charset::kUtf8) return testing::ChartGlyph(byte);
  if (charset == Charset::kLatin1) return Latin1ForCp437(byte);
  if (IsControlOnTheWire(byte) || byte == 255) return U' ';
  static const auto table = [] {
    std::array<char32_t, 256> shown{};
    for (int b = 0; b < 256; ++b) {
      VtermScreen alone(1, 2, false);
      alone.Feed(std::string(1, static_cast<char>(b)));
      shown[b] = alone.Character(1, 1);
    }
    return shown;
  }();
  return table[byte];
}

// The emulator's 8-bit mode knows no Latin-1 (it strips the eighth bit): a
// Latin-1 terminal's letters are given to it in UTF-8. A C1 control would
// pass as one; ControlBytesNeverReachTheTerminal sees that none comes.
std::string ShownAsLatin1(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) AppendUtf8(out, static_cast<std::uint8_t>(c));
  return out;
}

void ExpectSame(const VtermScreen& vt, const Screen& screen, const CursorView& cursor,
                TerminalLook look, const std::string& where) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      const int foreground = cell.attribute & 15;
      const int background = (cell.attribute >> 4) & 7;
      const bool blink = (cell.attribute & 0x80) != 0;
      const VtermCell shown = vt.CellAt(row, column);
      // A blank shows only its background: its foreground and blink are not seen.
      const bool blank = cell.character == ' ';
      const bool same = shown.character == Expected(cell.character, look.charset) &&
                        (blank || shown.foreground == (look.colour ? foreground : -1)) &&
                        shown.background == (look.colour ? background : -1) &&
                        (blank || shown.blink == blink);
      if (!same) {
        ADD_FAILURE() << where << ": cell " << row << "," << column << " byte "
                      << int(cell.character) << " attribute " << int(cell.attribute)
                      << " shows U+" << std::hex << std::uint32_t(vt.Character(row, column))
                      << std::dec << " fg " << vt.Foreground(row, column) << " bg "
                      << vt.Background(row, column) << " blink " << vt.Blink(row, column);
        return;
      }
    }
  }
  if (cursor.shape == CursorShape::kHidden) {
    EXPECT_FALSE(vt.CursorVisible()) << where;
  } else {
    EXPECT_TRUE(vt.CursorVisible()) << where;
    EXPECT_EQ(vt.CursorRow(), cursor.row) << where;
    EXPECT_EQ(vt.CursorColumn(), cursor.column) << where;
    EXPECT_EQ(vt.cursorLook(), cursor.shape == CursorShape::kUnderline
                                   ? VtermScreen::CursorLook::kUnderline
                                   : VtermScreen::CursorLook::kBlock)
        << where;
  }
}

// Changes the screen the way programs do: a few cells, a run of text in one
// colour, a whole rectangle, or every cell at random.
void Change(Screen& screen, std::mt19937& random) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto byte = [&] { return static_cast<std::uint8_t>(pick(0, 255)); };
  switch (pick(0, 5)) {
    case 0:
      for (int i = pick(1, 5); i > 0; --i) screen.At(pick(1, 25), pick(1, 80)) = Cell{byte(), byte()};
      break;
    case 1: {
      const int row = pick(1, 25);
      const std::uint8_t attribute = byte();
      for (int column = pick(1, 80), end = pick(column, 80); column <= end; ++column) {
        screen.At(row, column) = Cell{static_cast<std::uint8_t>(pick(32, 126)), attribute};
      }
      break;
    }
    case 2: {
      const int top = pick(1, 25), bottom = pick(top, 25), left = pick(1, 80), right = pick(left, 80);
      const std::uint8_t attribute = byte();
      for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) screen.At(row, column).attribute = attribute;
      }
      break;
    }
    case 3:
      for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) screen.At(row, column) = Cell{byte(), byte()};
      }
      break;
    case 4: {
      // A band of rows moves up, as a list paged on; new rows come in below.
      const int top = pick(1, 24), bottom = pick(top + 1, 25), shift = pick(1, bottom - top);
      for (int row = top; row + shift <= bottom; ++row) {
        for (int column = 1; column <= 80; ++column) screen.At(row, column) = screen.At(row + shift, column);
      }
      for (int row = bottom - shift + 1; row <= bottom; ++row) {
        for (int column = 1; column <= 80; ++column) screen.At(row, column) = Cell{static_cast<std::uint8_t>(pick(0, 3) ? ' ' : 'n'), byte()};
      }
      break;
    }
    default:
      break;  // only the cursor changes, or nothing
  }
}

CursorView RandomCursor(std::mt19937& random) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  return CursorView{pick(1, 25), pick(1, 80), static_cast<CursorShape>(pick(0, 2))};
}

TEST(FrameRenderer, EmulatorShowsTheModelAfterEveryFrame) {
  // The emulator takes 128 to 159 as controls without UTF-8: it stands for
  // the terminals that CP437 guessed and Latin-1 are sent to.
  constexpr Charset kUtf8 = Charset::kUtf8, kGuessed = Charset::kCp437Guessed, kLatin1 = Charset::kLatin1;
  const TerminalLook looks[] = {{kUtf8, true, true},   {kGuessed, true, true},  {kUtf8, false, true},
                                {kGuessed, false, true}, {kUtf8, true, false}, {kGuessed, true, false},
                                {kLatin1, true, true},  {kLatin1, false, false}};
  for (const TerminalLook look : looks) {
    const bool utf8 = look.charset == kUtf8;
    std::mt19937 random(look.erase * 4 + utf8 * 2 + look.colour + 1 + 8 * (look.charset == kLatin1));
    for (int sequence = 0; sequence < 40; ++sequence) {
      FrameRenderer renderer(look);
      const bool latin1 = look.charset == kLatin1;
      VtermScreen vt(25, 80, utf8 || latin1);
      vt.Feed(FrameRenderer::StartBytes());
      Screen screen;
      for (int frame = 0; frame < 40; ++frame) {
        Change(screen, random);
        const CursorView cursor = RandomCursor(random);
        const std::string bytes = renderer.Render(screen, cursor);
        vt.Feed(latin1 ? ShownAsLatin1(bytes) : bytes);
        ExpectSame(vt, screen, cursor, look,
                   "charset " + std::to_string(static_cast<int>(look.charset)) + " colour " + std::to_string(look.colour) +
                       " erase " + std::to_string(look.erase) +
                       " sequence " + std::to_string(sequence) + " frame " + std::to_string(frame));
        if (HasFailure()) return;
      }
    }
  }
}

TEST(FrameRenderer, RestoreLeavesThePromptOnTheLineBelowTheLastRowInUse) {
  struct Mark {
    int row;
    Cell cell;
  };
  struct Case {
    const char* what;
    std::vector<Mark> marks;
    int terminalRows;
    int areaRows;  // rows the terminal shows of the screen
    bool colour;
    int promptRow;
    int scrolled;  // rows the terminal scrolled up for the prompt
  };
  const Cell letter{'A', 0x1C};
  const Cell blueBlank{' ', 0x17};
  const Case cases[] = {
      {"a last PrintText on row 24", {{24, letter}}, 30, 25, true, 25, 0},
      {"a row in the middle", {{10, letter}}, 30, 25, true, 11, 0},
      {"the last row of a 25-row terminal", {{3, letter}, {25, letter}}, 25, 25, true, 25, 1},
      {"a blank screen", {}, 25, 25, true, 1, 0},
      {"a coloured blank counts", {{12, blueBlank}}, 25, 25, true, 13, 0},
      {"without colour a blank is nothing", {{12, blueBlank}}, 25, 25, false, 1, 0},
      {"rows the terminal does not show", {{5, letter}, {20, letter}}, 10, 10, true, 6, 0},
      {"the last row a small terminal shows", {{10, letter}, {20, letter}}, 10, 10, true, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameRenderer renderer({Charset::kUtf8, c.colour});
    renderer.SetArea(c.areaRows, kScreenColumns);
    VtermScreen vt(c.terminalRows, 80);
    Screen screen;
    for (const Mark& mark : c.marks) screen.At(mark.row, 5) = mark.cell;
    vt.Feed(FrameRenderer::StartBytes());
    vt.Feed(renderer.Render(screen, CursorView{7, 30, CursorShape::kHidden}));
    vt.Feed(renderer.RestoreBytes());
    vt.Feed(PromptLineBytes(LastRowInUse(screen, c.areaRows, kScreenColumns, c.colour)));
    vt.Feed("$");  // the shell's prompt
    EXPECT_EQ(vt.CursorRow(), c.promptRow);
    EXPECT_EQ(vt.Character(c.promptRow, 1), U'$');
    EXPECT_EQ(vt.Foreground(c.promptRow, 1), -1) << "colours reset";
    EXPECT_TRUE(vt.CursorVisible());
    for (const Mark& mark : c.marks) {
      const int row = mark.row - c.scrolled;
      if (mark.row <= c.areaRows && mark.cell.character != ' ') {
        EXPECT_EQ(vt.Character(row, 5), U'A') << "the screen stays, row " << mark.row;
      }
    }
  }
}

TEST(FrameRenderer, ASmallerTerminalGetsThePartThatFits) {
  // 40 x 10: nothing is sent for the cells beyond, and a cursor there is not shown.
  std::mt19937 random(13);
  FrameRenderer renderer({Charset::kUtf8, true});
  renderer.SetArea(10, 40);
  VtermScreen vt(10, 40);
  vt.Feed(FrameRenderer::StartBytes());
  Screen screen;
  for (int step = 0; step < 40; ++step) {
    Change(screen, random);
    const CursorView cursor{step % 2 ? 5 : 20, step % 3 ? 10 : 60, CursorShape::kUnderline};
    vt.Feed(renderer.Render(screen, cursor));
    for (int row = 1; row <= 10; ++row) {
      for (int column = 1; column <= 40; ++column) {
        const Cell& cell = screen.At(row, column);
        ASSERT_EQ(vt.Character(row, column), Cp437Glyph(cell.character))
            << "step " << step << " cell " << row << "," << column;
        ASSERT_EQ(vt.Background(row, column), (cell.attribute >> 4) & 7)
            << "step " << step << " cell " << row << "," << column;
      }
    }
    const bool inside = cursor.row <= 10 && cursor.column <= 40;
    EXPECT_EQ(vt.CursorVisible(), inside) << "step " << step;
    if (inside) {
      EXPECT_EQ(vt.CursorRow(), cursor.row);
      EXPECT_EQ(vt.CursorColumn(), cursor.column);
    }
  }
}

}  // namespace
}  // namespace zolma
