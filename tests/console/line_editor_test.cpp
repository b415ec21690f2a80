/*
 * Runs the line editor behind InputLine and InputField with scripted keys and checks the returned
 * line, the screen cells, the cursor and the beeps. Keys are queued on a ScriptedDevice before the
 * read starts, because a read that runs out of keys ends in BreakRequested. The device records the
 * frames it is shown, and the last one before a line is accepted is the picture while Enter was
 * awaited; editing position and cursor shape are taken from there. The console's own cursor, read
 * after the call, tells where output goes on. Tables cover the single keys, the length limit,
 * breaks and blanking, while separate tests follow lines that wrap or scroll.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "console/text_console.hpp"
#include "support/scripted_device.hpp"

namespace zolma {
namespace {

// RowText gives a full row, so expected text is filled with blanks to the same width. A comparison
// then also catches characters left over behind the text.
std::string Padded(std::string_view text) {
  std::string row(text);
  row.resize(kScreenColumns, ' ');
  return row;
}

// Keys as written in a case: characters and named keys in one list.
struct Keys {
  std::vector<Key> keys;
  Keys(std::initializer_list<Key> list) : keys(list) {}
  // Lets a table entry write "abc" where another lists named keys. The cast keeps bytes above 127
  // from turning into negative codes where char is signed. The loop ends at the NUL, so key code 0
  // has to be given through the list constructor.
  Keys(const char* typed) {
    for (const char* c = typed; *c != '\0'; ++c) keys.push_back(Key::Character(static_cast<std::uint8_t>(*c)));
  }
};

constexpr Key kNamed(Key::Named named) { return Key{named}; }
constexpr Key kLeftKey = kNamed(Key::kLeft);
constexpr Key kRightKey = kNamed(Key::kRight);
constexpr Key kHomeKey = kNamed(Key::kHome);
constexpr Key kEndKey = kNamed(Key::kEnd);
constexpr Key kInsKey = kNamed(Key::kInsert);
constexpr Key kDelKey = kNamed(Key::kDelete);
constexpr Key kCtrlLeftKey = kNamed(Key::kCtrlLeft);
constexpr Key kCtrlRightKey = kNamed(Key::kCtrlRight);
constexpr Key kCtrlEndKey = kNamed(Key::kCtrlEnd);
constexpr Key kCtrlRightBracket{29};
constexpr Key kCtrlBackslash{28};

TEST(LineEditor, EveryKeyOfTheTable) {
  constexpr auto kOver = CursorShape::kUnderline;
  // The half block stands for insert mode and the underline for overwrite mode, so the expected
  // shape also checks whether a key keeps or ends insert mode.
  constexpr auto kIns = CursorShape::kHalfBlock;
  struct Case {
    const char* what;
    Keys typed;  // before the keys under test
    Keys keys;
    std::string line;
    // Counted from 0 within the line. It may equal the line's length, which is the place behind
    // the last character.
    std::size_t position;
    CursorShape shape;
    int beeps;
  };
  // Words are runs of letters and digits: in "a.b-c" two Ctrl+Left go from 5 to 4 and then to 2,
  // and in "ab12_cd" Ctrl+Right goes from 0 past the underscore to 5. Tab goes to the next
  // multiple of 8 beyond the position, so 3 leads to 8 and 8 leads to 16. Backspace at position 0
  // removes the character there, unlike Left, which simply stops.
  const Case cases[] = {
      {"a character is appended", "", "a", "a", 1, kOver, 0},
      {"characters above 127 and 127 are characters", "", {Key{0x82}, Key{0xFF}, Key{127}},
       "\x82\xFF\x7F", 3, kOver, 0},
      {"overwrite replaces", "abc", {kHomeKey, Key{'X'}}, "Xbc", 1, kOver, 0},
      {"insert puts in before", "abc", {kHomeKey, kInsKey, Key{'X'}}, "Xabc", 1, kIns, 0},
      {"insert at the end appends", "abc", {kInsKey, Key{'d'}}, "abcd", 4, kIns, 0},
      {"Ctrl+R is Ins", "abc", {kHomeKey, Key::Ctrl('r'), Key{'X'}}, "Xabc", 1, kIns, 0},
      {"Ins twice is overwrite again", "abc", {kHomeKey, kInsKey, kInsKey, Key{'X'}}, "Xbc", 1,
       kOver, 0},

      {"Backspace removes the character before", "abc", {kBackspaceKey}, "ab", 2, kOver, 0},
      {"Backspace in the middle", "abc", {kLeftKey, kBackspaceKey}, "ac", 1, kOver, 0},
      {"Backspace at the start removes the one there", "abc", {kHomeKey, kBackspaceKey}, "bc", 0,
       kOver, 0},
      {"Backspace on the empty line", "", {kBackspaceKey}, "", 0, kOver, 0},
      {"Backspace keeps insert mode", "abc", {kInsKey, kBackspaceKey}, "ab", 2, kIns, 0},

      {"Del removes the character there", "abc", {kHomeKey, kDelKey}, "bc", 0, kOver, 0},
      {"Del at the end does nothing", "abc", {kDelKey}, "abc", 3, kOver, 0},
      {"Del keeps insert mode", "abc", {kHomeKey, kInsKey, kDelKey}, "bc", 0, kIns, 0},

      {"Left", "abc", {kLeftKey}, "abc", 2, kOver, 0},
      {"Left stops at the start", "ab", {kLeftKey, kLeftKey, kLeftKey}, "ab", 0, kOver, 0},
      {"Ctrl+] is Left", "abc", {kCtrlRightBracket}, "abc", 2, kOver, 0},
      {"Left ends insert mode", "abc", {kInsKey, kLeftKey}, "abc", 2, kOver, 0},

      {"Right", "abc", {kHomeKey, kRightKey}, "abc", 1, kOver, 0},
      {"Right at the end types a blank", "abc", {kRightKey}, "abc ", 4, kOver, 0},
      {"Ctrl+\\ is Right", "abc", {kHomeKey, kCtrlBackslash}, "abc", 1, kOver, 0},
      {"Right ends insert mode", "abc", {kHomeKey, kInsKey, kRightKey, Key{'X'}}, "aXc", 2, kOver,
       0},

      {"Home", "abc", {kHomeKey}, "abc", 0, kOver, 0},
      {"Ctrl+K is Home", "abc", {Key::Ctrl('k')}, "abc", 0, kOver, 0},
      {"Home ends insert mode", "abc", {kInsKey, kHomeKey}, "abc", 0, kOver, 0},

      {"End", "abc", {kHomeKey, kEndKey}, "abc", 3, kOver, 0},
      {"Ctrl+N is End", "abc", {kHomeKey, Key::Ctrl('n')}, "abc", 3, kOver, 0},
      {"End ends insert mode", "abc", {kInsKey, kEndKey}, "abc", 3, kOver, 0},

      {"Ctrl+Left goes to the start of the word", "one two", {kCtrlLeftKey}, "one two", 4, kOver,
       0},
      {"Ctrl+Left from a word start goes to the word before", "one two",
       {kCtrlLeftKey, kCtrlLeftKey}, "one two", 0, kOver, 0},
      {"Ctrl+Left over blanks", "one two   ", {kCtrlLeftKey}, "one two   ", 4, kOver, 0},
      {"Ctrl+Left: punctuation separates words", "a.b-c", {kCtrlLeftKey, kCtrlLeftKey}, "a.b-c", 2,
       kOver, 0},
      {"Ctrl+Left with no word stops at the start", "  ..", {kCtrlLeftKey}, "  ..", 0, kOver, 0},
      {"Ctrl+B is Ctrl+Left", "one two", {Key::Ctrl('b')}, "one two", 4, kOver, 0},
      {"Ctrl+Left ends insert mode", "one two", {kInsKey, kCtrlLeftKey}, "one two", 4, kOver, 0},

      {"Ctrl+Right goes to the next word", "one two", {kHomeKey, kCtrlRightKey}, "one two", 4,
       kOver, 0},
      {"Ctrl+Right from inside a word", "one two", {kHomeKey, kRightKey, kCtrlRightKey}, "one two",
       4, kOver, 0},
      {"Ctrl+Right on the last word goes to the end", "one two",
       {kHomeKey, kCtrlRightKey, kCtrlRightKey}, "one two", 7, kOver, 0},
      {"Ctrl+Right: letters and digits only", "ab12_cd", {kHomeKey, kCtrlRightKey}, "ab12_cd", 5,
       kOver, 0},
      {"Ctrl+F is Ctrl+Right", "one two", {kHomeKey, Key::Ctrl('f')}, "one two", 4, kOver, 0},
      {"Ctrl+Right ends insert mode", "one two", {kHomeKey, kInsKey, kCtrlRightKey}, "one two", 4,
       kOver, 0},

      {"Ctrl+End removes to the end", "abcdef", {kHomeKey, kRightKey, kRightKey, kCtrlEndKey},
       "ab", 2, kOver, 0},
      {"Ctrl+E is Ctrl+End", "abcdef", {kLeftKey, kLeftKey, Key::Ctrl('e')}, "abcd", 4, kOver, 0},
      {"Ctrl+End ends insert mode", "abc", {kLeftKey, kInsKey, kCtrlEndKey}, "ab", 2, kOver, 0},

      {"Esc removes the whole line", "abc", {kLeftKey, kEscKey}, "", 0, kOver, 0},
      {"Ctrl+U is Esc", "abc", {Key::Ctrl('u')}, "", 0, kOver, 0},
      {"Esc ends insert mode", "abc", {kInsKey, kEscKey}, "", 0, kOver, 0},

      {"Tab to column 8", "", {kTabKey}, std::string(8, ' '), 8, kOver, 0},
      {"Tab from 3", "abc", {kTabKey}, "abc     ", 8, kOver, 0},
      {"Tab from a multiple of 8 goes to the next", "abcdefgh", {kTabKey}, "abcdefgh        ", 16,
       kOver, 0},
      {"Tab overwrites in overwrite mode", "abcdefghij", {kHomeKey, kTabKey}, "        ij", 8,
       kOver, 0},
      {"Tab inserts in insert mode and keeps it", "ab", {kHomeKey, kInsKey, kTabKey},
       "        ab", 8, kIns, 0},
      {"Ctrl+I is Tab", "a", {Key::Ctrl('i')}, "a       ", 8, kOver, 0},

      {"Ctrl+J is ignored", "abc", {Key::Ctrl('j')}, "abc", 3, kOver, 0},
      {"F1 is ignored", "abc", {Key::Function(1)}, "abc", 3, kOver, 0},
      {"F12 is ignored", "abc", {Key::Function(12)}, "abc", 3, kOver, 0},

      {"Up beeps", "abc", {kNamed(Key::kUp)}, "abc", 3, kOver, 1},
      {"Down beeps", "abc", {kNamed(Key::kDown)}, "abc", 3, kOver, 1},
      {"Ctrl+Home beeps", "abc", {kNamed(Key::kCtrlHome)}, "abc", 3, kOver, 1},
      {"Ctrl+G beeps", "abc", {Key::Ctrl('g')}, "abc", 3, kOver, 1},
      {"Ctrl+L beeps", "abc", {Key::Ctrl('l')}, "abc", 3, kOver, 1},
      {"Alt+A beeps", "abc", {Key::Alt('a')}, "abc", 3, kOver, 1},
      {"Alt+Z beeps", "abc", {Key::Alt('z')}, "abc", 3, kOver, 1},
      {"a beep keeps insert mode", "abc", {kInsKey, kNamed(Key::kUp)}, "abc", 3, kIns, 1},

      {"control bytes not in the table never enter the line", "ab",
       {Key{0}, Key::Ctrl('a'), Key::Ctrl('d'), Key::Ctrl('o'), Key::Ctrl('p'), Key::Ctrl('q'),
        Key::Ctrl('s'), Key::Ctrl('t'), Key::Ctrl('v'), Key::Ctrl('w'), Key::Ctrl('x'),
        Key::Ctrl('y'), Key::Ctrl('z'), Key{30}, Key{31}},
       "ab", 2, kOver, 0},
  };
  for (const Case& c : cases) {
    // A new device and console per case keep beeps, frames and leftover keys from reaching the
    // next one.
    ScriptedDevice device;
    for (const Key key : c.typed.keys) device.Press(key);
    for (const Key key : c.keys.keys) device.Press(key);
    // Enter comes last, so the state just before it is what the keys under test produced.
    device.Press(kEnterKey);
    TextConsole console(device);
    // Homes the cursor, so the line starts in row 1, column 1, and the checks below can use fixed
    // places.
    console.ClearScreen();
    const std::string line = console.InputLine("");
    EXPECT_EQ(line, c.line) << c.what;
    // Compares the whole row, which shows whether cells of removed characters were blanked.
    EXPECT_EQ(console.screen().RowText(1), Padded(c.line)) << c.what;
    ASSERT_FALSE(device.frames().empty());
    const CursorView& cursor = device.LastFrame().cursor;  // waiting for the Enter
    // With an empty prompt the column is the position plus 1: position 3 in "abc" shows the cursor
    // in column 4.
    EXPECT_EQ(cursor, (CursorView{1, static_cast<int>(c.position) + 1, c.shape})) << c.what;
    EXPECT_EQ(device.beeps(), c.beeps) << c.what;
    // Enter moves to row 2 even when the cursor stood at the start or in the middle of the line.
    EXPECT_EQ(console.CursorRow(), 2) << c.what;
  }
}

TEST(LineEditor, EnterLeavesTheCursorBehindTheLineWhereverTheEditingPositionIs) {
  ScriptedDevice device;
  device.Type("abc");
  // Puts the editing position on the a, three characters before the end, when Enter is pressed.
  device.Press(kHomeKey);
  TextConsole console(device);
  console.ClearScreen();
  console.Locate(5, 10);
  device.Press(kEnterKey);
  console.InputLine("");
  // The newline follows the end of the line, so output goes on in row 6, column 1.
  EXPECT_EQ(console.CursorRow(), 6);
  EXPECT_EQ(console.CursorColumn(), 1);
  // The device's text holds the line once, as accepted; moving within it leaves no trace.
  EXPECT_EQ(device.cursorText(), "abc\n");
}

TEST(LineEditor, EveryLineStartsInOverwriteMode) {
  ScriptedDevice device;
  // The first line is accepted while insert mode is still on.
  device.Press(kInsKey);
  device.Type("a\nxyz");
  device.Press(kHomeKey);
  device.Type("Q\n");
  TextConsole console(device);
  console.ClearScreen();
  console.InputLine("");
  // If insert mode carried over, Q would go in before the x and give "Qxyz".
  EXPECT_EQ(console.InputLine(""), "Qyz");
}

TEST(LineEditor, TheLineHoldsAtMost255Characters) {
  // Already at the limit, so one more character has to be refused.
  const std::string full(kLineEditorLimit, 'x');
  struct Case {
    const char* what;
    Keys keys;
    std::string line;
    int beeps;
    CursorShape shape = CursorShape::kUnderline;  // waiting for the Enter
  };
  constexpr auto kIns = CursorShape::kHalfBlock;
  const Case cases[] = {
      {"a character at the end", "y", full, 1},
      {"Right at the end", {kRightKey}, full, 1},
      {"Right at the end in insert mode keeps insert mode", {kInsKey, kRightKey}, full, 1, kIns},
      {"a character inserted", {kHomeKey, kInsKey, Key{'y'}}, full, 1, kIns},
      {"overwriting stays possible", {kHomeKey, Key{'y'}}, "y" + full.substr(1), 0},
      {"Tab within the line overwrites", {kHomeKey, kTabKey}, std::string(8, ' ') + full.substr(8),
       0},
      {"Tab past the limit is dropped whole", {kLeftKey, kLeftKey, kTabKey}, full, 1},
      {"after a removal there is room again", {kBackspaceKey, Key{'y'}},
       full.substr(1) + "y", 0},
  };
  for (const Case& c : cases) {
    ScriptedDevice device;
    // Filling the line up to the limit must be silent, as the beep counts below allow for the keys
    // under test alone.
    device.Type(full);
    for (const Key key : c.keys.keys) device.Press(key);
    device.Press(kEnterKey);
    TextConsole console(device);
    console.ClearScreen();
    EXPECT_EQ(console.InputLine(""), c.line) << c.what;
    EXPECT_EQ(device.beeps(), c.beeps) << c.what;
    // A refused key must leave insert mode as it was.
    EXPECT_EQ(device.LastFrame().cursor.shape, c.shape) << c.what;
  }
}

TEST(LineEditor, ABlankTabStopPastTheLimitBeepsButAShorterTabFits) {
  ScriptedDevice device;
  device.Type(std::string(250, 'x'));
  device.Press(kTabKey);  // would need 6 blanks: 256 characters
  // Type turns the newline into Enter; Ctrl+J pressed as a key is ignored by the editor.
  device.Type("\n");
  device.Type(std::string(247, 'x'));
  device.Press(kTabKey);  // 1 blank: 248
  device.Type("\n");
  TextConsole console(device);
  console.ClearScreen();
  // The refused Tab leaves the 250 characters untouched instead of filling up to 255.
  EXPECT_EQ(console.InputLine("").size(), 250u);
  EXPECT_EQ(console.InputLine(""), std::string(247, 'x') + " ");
  // Counted over both lines: one beep for the first Tab and none for the second, which ends at
  // 248.
  EXPECT_EQ(device.beeps(), 1);
}

TEST(LineEditor, CtrlCCtrlBreakAndTheEndOfInputShowBreakBehindTheLine) {
  // Queued behind the break key, so that KeysLeft shows whether the read stopped right there.
  const std::string unread = "never read\n";
  struct Case {
    const char* what;
    std::vector<Key> keys;  // none: the keys run out
  };
  const Case cases[] = {
      {"Ctrl+C", {Key::Ctrl('c')}},
      {"Ctrl+Break", {Key{Key::kCtrlBreak}}},
      {"the end of input", {}},
  };
  for (const Case& c : cases) {
    ScriptedDevice device;
    device.Type("abc");
    // Moves the cursor back onto the a, so a break text written at the editing position would
    // overwrite the line.
    device.Press(kHomeKey);
    for (const Key key : c.keys) device.Press(key);
    // The end-of-input case gets no more keys, since running out is what it tests.
    if (!c.keys.empty()) device.Type(unread);
    TextConsole console(device);
    console.ClearScreen();
    console.Locate(3, 1);
    // The exception leaves InputField only after the break has been shown; the checks below rely
    // on that last frame.
    EXPECT_THROW(console.InputField("Door"), BreakRequested) << c.what;
    EXPECT_EQ(device.KeysLeft(), c.keys.empty() ? 0u : unread.size()) << c.what;
    const ScriptedDevice::Frame& shown = device.LastFrame();
    EXPECT_EQ(shown.screen.RowText(3), Padded("Door? abc*Break*")) << c.what;
    // The newline behind *Break* has been taken as well, so the hidden cursor stands in the row
    // below.
    EXPECT_EQ(shown.cursor, (CursorView{4, 1, CursorShape::kHidden})) << c.what;
    EXPECT_EQ(device.cursorText(), "Door? abc*Break*\n") << c.what;
  }
}

TEST(LineEditor, TheTypedLineWrapsAndScrollsLikeCursorOutput) {
  ScriptedDevice device;
  device.Type("0123456789");
  TextConsole console(device);
  console.ClearScreen();
  // A marker in the top row, which one scroll of the text area pushes out, while the status text
  // in row 25 has to stay.
  console.PrintAt("top", 1, 1, 7, 0, 1);
  console.PrintAt("status", 25, 1, 7, 0, 1);
  // Leaves 8 cells in row 24. The mark and its blank take columns 73 and 74, the digits 0 to 5
  // take 75 to 80, and 6 to 9 wrap.
  console.Locate(24, 73);
  device.Press(kHomeKey);
  device.Press(kEnterKey);
  EXPECT_EQ(console.InputField(""), "0123456789");

  // Typing the ninth character scrolled once; the frame before Home shows it.
  const ScriptedDevice::Frame& typed = device.frames()[device.frames().size() - 2];
  EXPECT_EQ(typed.screen.RowText(1), Padded(""));
  EXPECT_EQ(typed.screen.RowText(23).substr(72), "? 012345");
  EXPECT_EQ(typed.screen.RowText(24), Padded("6789"));
  EXPECT_EQ(typed.screen.RowText(25), Padded("status"));
  // Four characters after the wrap put the cursor in column 5.
  EXPECT_EQ(typed.cursor, (CursorView{24, 5, CursorShape::kUnderline}));
  // Home has to find the start of the line where the scroll took it, one row up in row 23.
  EXPECT_EQ(device.LastFrame().cursor, (CursorView{23, 75, CursorShape::kUnderline}));
  // The wrap counts as a newline in the device's text, and Enter adds the second one.
  EXPECT_EQ(device.cursorText(), "? 012345\n6789\n");
}

TEST(LineEditor, ALineEndingInColumn80KeepsItsWrapPending) {
  ScriptedDevice device;
  device.Type("abcd");
  TextConsole console(device);
  console.ClearScreen();
  // The four characters take columns 77 to 80 and fill the row exactly.
  console.Locate(10, 77);
  device.Press(kEnterKey);
  console.InputLine("");
  // The shown cursor stays on the last cell, as there is no column 81 to show it in.
  EXPECT_EQ(device.LastFrame().cursor, (CursorView{10, 80, CursorShape::kUnderline}));
  EXPECT_EQ(console.screen().RowText(11), Padded(""));
  // Enter completes the pending wrap instead of adding to it, so the cursor is in row 11 and not
  // in row 12.
  EXPECT_EQ(console.CursorRow(), 11);
  EXPECT_EQ(console.CursorColumn(), 1);
}

TEST(LineEditor, CellsTheLineNoLongerCoversBecomeBlanksInTheCurrentAttribute) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::string row3;
    std::string row4;
  };
  // The line starts in column 5, behind four dots that must survive. Seven characters cover
  // columns 5 to 11, so the expected row is extended to 11 with blanks.
  const Case cases[] = {
      {"Backspace", {kBackspaceKey}, "....abcdef", ""},
      {"Del", {kHomeKey, kDelKey}, "....bcdefg", ""},
      {"Ctrl+End", {kHomeKey, kRightKey, kCtrlEndKey}, "....a", ""},
      {"Esc", {kEscKey}, "....", ""},
  };
  for (const Case& c : cases) {
    ScriptedDevice device;
    device.Type("abcdefg");
    for (const Key key : c.keys) device.Press(key);
    device.Press(kEnterKey);
    TextConsole console(device);
    console.ClearScreen();
    // Fills rows 3 and 4 with dots in another attribute, so a cell that was blanked differs from
    // one that was left alone.
    console.PrintAt(std::string(160, '.'), 3, 1, 0x07, 0, 1);
    // Makes the current attribute 0x1E, from background 1 and foreground 14.
    console.SetColor(14, 1);
    console.Locate(3, 5);
    console.InputLine("");
    const Screen& screen = console.screen();
    std::string expected = c.row3;
    expected.resize(11, ' ');
    EXPECT_EQ(screen.RowText(3).substr(0, 11), expected) << c.what;
    // Starts behind the remaining text: after Backspace that is column 11 alone, after Esc columns
    // 5 to 11. These blanks must carry the current attribute and not the 0x07 of the dots.
    for (int column = static_cast<int>(c.row3.size()) + 1; column <= 11; ++column) {
      EXPECT_EQ(screen.At(3, column).attribute, 0x1E) << c.what << ", column " << column;
    }
    EXPECT_EQ(screen.At(3, 12), (Cell{'.', 0x07})) << c.what << ": never covered";
    EXPECT_EQ(screen.At(3, 5).attribute, 0x1E) << c.what;
  }
}

TEST(LineEditor, ShorteningAWrappedLineBlanksItsNextRowButDoesNotScrollBack) {
  ScriptedDevice device;
  device.Type("0123456789");
  device.Press(kEscKey);
  device.Type("ab\n");
  TextConsole console(device);
  console.ClearScreen();
  console.PrintAt("row 2", 2, 1, 7, 0, 1);
  // Six digits fit in columns 75 to 80; the seventh wraps and scrolls the text area, which moves
  // the start of the line to row 23.
  console.Locate(24, 75);
  EXPECT_EQ(console.InputLine(""), "ab");
  // The marker went up one row with the scroll and stays there after Esc has shortened the line.
  EXPECT_EQ(console.screen().RowText(1), Padded("row 2"));
  // The new text begins at the moved start, and the other four cells of the old line are blank.
  EXPECT_EQ(console.screen().RowText(23).substr(74), "ab    ");
  EXPECT_EQ(console.CursorRow(), 24);
  // The digits 6 to 9 stood here until Esc removed them.
  EXPECT_EQ(console.screen().RowText(24), Padded(""));
}

TEST(LineEditor, ALineTypedOnRow25GoesOnAtRow24AndKeepsItsCells) {
  ScriptedDevice device;
  device.Type("abcd");
  device.Press(kBackspaceKey);
  device.Press(kBackspaceKey);
  device.Type("xy\n");
  TextConsole console(device);
  console.ClearScreen();
  // Room for three characters. The fourth goes on in row 24, because row 25 does not scroll.
  console.Locate(25, 78);
  EXPECT_EQ(console.InputLine(""), "abxy");
  // Two Backspaces lead back from row 24 into row 25, where x then takes the cell of the c.
  EXPECT_EQ(console.screen().RowText(25).substr(77), "abx");
  // The y was typed in row 24, and the newline of Enter scrolled it up; the characters in row 25
  // did not move.
  EXPECT_EQ(console.screen().RowText(23), Padded("y"));
  EXPECT_EQ(console.screen().RowText(24), Padded(""));
}

}  // namespace
}  // namespace zolma
