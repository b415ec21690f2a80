// The add, change, delete and insert commands on a scripted keyboard.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/door_editor.hpp"
#include "editor_harness.hpp"

namespace zolma {
namespace {

using testing::Answers;
using testing::Attribute;
using testing::Cells;
using testing::CommandBarWaits;
using testing::EditorBench;
using testing::FillTable;
using testing::ListedNumbers;
using testing::MakeDoor;
using testing::Numbers;
using testing::Padded;
using testing::RowFrom;
using testing::SampleDoor;

const std::string kBlankPath(kPathWidth, ' ');
// Deleting a door blanks its shortcut at full column width. DoorEntry values are compared field by
// field as whole strings here, so an empty string would not match.
const std::string kBlankShortcut(kShortcutWidth, ' ');

// Each case types one answer per prompt: description, category, PPE, path only when the PPE answer
// counts as y, highlight, shortcut and confirmation. That makes six answers without a PPE and
// seven with one. The new door is appended as number 13, fitted to its columns: the category is a
// single digit 1 to 9 or a blank, the highlight one of the three signs or a blank, and the
// shortcut is put in capitals and right-aligned.
TEST(AddDoor, FitsEveryAnswerAndAppendsOnYes) {
  struct Case {
    const char* name;
    std::string keys;
    std::optional<DoorEntry> added;
  };
  // Fifty characters, nine more than the description column holds. The stored text breaks off in
  // the middle of a word, at "By Th".
  const std::string fifty = "An Exceedingly Long Door Name Typed By The Sysop..";
  // Bad input is never asked again but falls back to a blank: category 10, x or 05 and highlight #
  // or ** all store " ". A description is cut at its end while a shortcut loses its beginning, so
  // ABCDEFGHIJ becomes CDEFGHIJ. Only n or N refuses at the confirmation; the word "no" adds the
  // door just as ENTER does. The PPE answer is taken without its outer blanks, so "  y " counts,
  // but "yes" does not.
  const Case cases[] = {
      {"a PPE door", Answers({"Galactic Trader", "5", "y", "C:\\DOORS", "*", "game", "y"}),
       MakeDoor("Galactic Trader", "C:\\DOORS", "5", true, "*", "GAME")},
      {"description cut to 41", Answers({fifty, "1", "", "", "", ""}),
       MakeDoor(fifty.substr(0, 41), "", "1", false, " ", "")},
      {"empty description is blanks", Answers({"", "", "", "", "", ""}), MakeDoor("", "", " ", false, " ", "")},
      {"category blanks around 7", Answers({"d", "  7 ", "", "", "", ""}), MakeDoor("d", "", "7", false, " ", "")},
      {"category blanks only", Answers({"d", "   ", "", "", "", ""}), MakeDoor("d", "", " ", false, " ", "")},
      {"category 0", Answers({"d", "0", "", "", "", ""}), MakeDoor("d", "", " ", false, " ", "")},
      {"category 10", Answers({"d", "10", "", "", "", ""}), MakeDoor("d", "", " ", false, " ", "")},
      {"category x", Answers({"d", "x", "", "", "", ""}), MakeDoor("d", "", " ", false, " ", "")},
      {"category 05 would not fit its column", Answers({"d", "05", "", "", "", ""}),
       MakeDoor("d", "", " ", false, " ", "")},
      {"PPE yes is no PPE and asks no path", Answers({"d", "2", "yes", "&", "", ""}),
       MakeDoor("d", "", "2", false, "&", "")},
      {"PPE y with blanks is an item y", Answers({"d", "2", "  y ", "C:\\X\\", "^", "", ""}),
       MakeDoor("d", "C:\\X\\", "2", true, "^", "")},
      {"highlight hash", Answers({"d", "", "", "#", "", ""}), MakeDoor("d", "", " ", false, " ", "")},
      {"highlight doubled", Answers({"d", "", "", "**", "", ""}), MakeDoor("d", "", " ", false, " ", "")},
      {"highlight caret", Answers({"d", "", "", "^", "", ""}), MakeDoor("d", "", " ", false, "^", "")},
      {"shortcut keeps its last eight", Answers({"d", "", "", "", "ABCDEFGHIJ", ""}),
       MakeDoor("d", "", " ", false, " ", "CDEFGHIJ")},
      {"confirmation no adds", Answers({"d", "", "", "", "", "no"}), MakeDoor("d", "", " ", false, " ", "")},
      {"confirmation n refuses", Answers({"d", "", "", "", "", "n"}), std::nullopt},
      {"confirmation N refuses", Answers({"d", "", "", "", "", "N"}), std::nullopt},
  };
  for (const Case& c : cases) {
    EditorBench bench(c.keys);
    FillTable(bench.editor.table(), 12);
    bench.editor.AddDoor();
    const DoorTable& table = bench.editor.table();
    // No keys left over means the dialog asked exactly as many questions as the case answers. A
    // path prompt that was wrongly skipped or added would shift each later answer into the wrong
    // field.
    EXPECT_EQ(bench.device.KeysLeft(), 0u) << c.name;
    // The twelve doors already there must come through an add untouched, whether it was confirmed
    // or refused.
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(table[n], SampleDoor(n)) << c.name << " door " << n;
    if (c.added) {
      EXPECT_EQ(table.doorCount, 13) << c.name;
      EXPECT_EQ(table[13], *c.added) << c.name;
    } else {
      // After a refusal the count stays at 12 and slot 13 still equals a default entry, so nothing
      // of the typed door is left behind the end of the list.
      EXPECT_EQ(table.doorCount, 12) << c.name;
      EXPECT_EQ(table[13], DoorEntry{}) << c.name;
    }
  }
}

// The device records the screen before it hands out each key, so the last wait is the one for the
// Enter that ends the confirmation. That screen still shows the whole dialog with all seven
// answers echoed, the final y included, before the command goes on.
TEST(AddDoor, DialogRowsAndColours) {
  EditorBench bench(Answers({"Galactic Trader", "5", "y", "C:\\DOORS", "*", "game", "y"}));
  FillTable(bench.editor.table(), 12);
  bench.editor.DrawMainScreen();
  bench.editor.AddDoor();
  const Screen& s = bench.device.waits().back().screen;

  // The bytes are box-drawing characters of the PC character set: C9 and BB are the upper corners,
  // C8 and BC the lower ones, CD the horizontal line and BA the side. The title replaces part of
  // the top line from column 2.
  EXPECT_EQ(Cells(s, 6, 1, 14), "\xC9[Add a Door]\xCD");
  EXPECT_EQ(Cells(s, 6, 80, 80), "\xBB");
  EXPECT_EQ(Cells(s, 18, 1, 1), "\xC8");
  EXPECT_EQ(Cells(s, 18, 80, 80), "\xBC");
  EXPECT_EQ(Attribute(s, 6, 1), 15);
  EXPECT_EQ(Attribute(s, 6, 3), 14);
  // These are rows 8 to 17 from column 6. The empty last entry is the blank row between the
  // confirmation on row 16 and the bottom frame on row 18.
  const std::vector<std::string> rows = {
      "Adding Door  13",
      "Enter Door / Description ( 41 Characters max)",
      "-> Galactic Trader",
      "Enter catagory (1-9) 5",
      "Is Door a PPE (y/N) ? y",
      "Enter the path of the PPE ( C:\\PCB\\PPE\\ ) ? C:\\DOORS",
      "Highlight Door: * - Color 1, & - Color 2, ^ - Color 3, SPACE - No Color? *",
      "Shortcut name ( 8 max) ? game",
      "Is this all correct (Y/n)? y",
      "",
  };
  // RowFrom stops at column 79, so the right side of the frame in column 80 does not get into the
  // compared text. The left side and the four blanks of margin are checked separately in columns 1
  // to 5.
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    EXPECT_EQ(RowFrom(s, 8 + i, 6), rows[static_cast<std::size_t>(i)]) << "row " << 8 + i;
    EXPECT_EQ(Cells(s, 8 + i, 1, 5), "\xBA    ") << "row " << 8 + i;
  }
  struct Colour {
    int row;
    int column;
    int attribute;
  };
  // On row 14 the text starts in column 6, which puts the star in column 22, the caret in 48 and
  // the word SPACE in 61 to 65. The samples show that each key to press has attribute 12, as has
  // the blank before the star and before SPACE, while the explanations between them go back to 15.
  // Column 79 is the typed star, the last cell inside the frame. On row 16 the typed y in column
  // 33 keeps the attribute of its prompt.
  const Colour colours[] = {{8, 6, 10},  {9, 6, 15},  {10, 9, 15},  {12, 6, 15},  {14, 6, 15},
                            {14, 21, 12}, {14, 22, 12}, {14, 23, 15}, {14, 48, 12}, {14, 54, 15},
                            {14, 60, 12}, {14, 65, 12}, {14, 66, 15}, {14, 76, 15}, {14, 79, 15},
                            {16, 6, 10},  {16, 33, 10}};
  for (const Colour& c : colours) {
    EXPECT_EQ(Attribute(s, c.row, c.column), c.attribute) << "row " << c.row << " column " << c.column;
  }
}

// Without a PPE the path question takes up no row, so the shortcut prompt moves from row 15 to 14
// and the confirmation from 16 to 15. The table is empty here, which makes the new door number 1.
TEST(AddDoor, WithoutPpeTheConfirmationIsOnRow15) {
  EditorBench bench(Answers({"x", "", "", "", "", ""}));
  bench.editor.AddDoor();
  const Screen& s = bench.device.waits().back().screen;
  EXPECT_EQ(RowFrom(s, 8, 6), "Adding Door  1");
  EXPECT_EQ(RowFrom(s, 14, 6), "Shortcut name ( 8 max) ?");
  EXPECT_EQ(RowFrom(s, 15, 6), "Is this all correct (Y/n)?");
  EXPECT_EQ(RowFrom(s, 16, 6), "");
}

// No field of this door is blank, so a field that a change clears can be told from one that it
// keeps. The sample door 2 has other values, so the two cannot be confused either.
DoorEntry OldDoorTwo() { return MakeDoor("Old Door Two", "C:\\OLD\\PATH\\", "4", true, "&", "OLD2"); }

// The old values are not defaults for the answers. ENTER keeps the description alone, and the path
// when the PPE answer is y; category, highlight and shortcut are cleared unless typed again. The
// fields of a door that stops being a PPE are cleared with its path.
TEST(ChangeDoor, KeptAndClearedFields) {
  struct Case {
    const char* name;
    std::string keys;
    int changed;  // 0: no door changes; -1: the number is refused, no dialog
    // The expected entry at number changed. It is not looked at when changed is 0 or -1, which is
    // why those cases leave it empty.
    DoorEntry door;
  };
  const DoorEntry old = OldDoorTwo();
  // Three rules differ from the add dialog. The PPE answer is read whole, so " y" and "y " are no
  // PPE. A typed path gets a closing backslash unless it has one or already fills its 23 columns,
  // as the LONGFOLDERNM path does. The door number is rounded first, halves going to the even
  // neighbour, and checked afterwards: 2.5 gives 2 and 3.5 gives 4, 0.7 and 5.2 are accepted as 1
  // and 5, but 0.5 becomes 0 and 5.5 becomes 6, both refused.
  const Case cases[] = {
      {"ENTER everywhere keeps the description only", Answers({"2", "", "", "", "", "", ""}), 2,
       MakeDoor("Old Door Two", "", " ", false, " ", "")},
      {"one blank as the description", Answers({"2", " ", "", "", "", "", ""}), 2,
       MakeDoor("", "", " ", false, " ", "")},
      {"category 3", Answers({"2", "", "3", "", "", "", ""}), 2, MakeDoor("Old Door Two", "", "3", false, " ", "")},
      {"category 12 clears", Answers({"2", "", "12", "", "", "", ""}), 2,
       MakeDoor("Old Door Two", "", " ", false, " ", "")},
      {"PPE y with a blank before is read whole", Answers({"2", "", "", " y", "", "", ""}), 2,
       MakeDoor("Old Door Two", "", " ", false, " ", "")},
      {"PPE y with a blank after is read whole", Answers({"2", "", "", "y ", "", "", ""}), 2,
       MakeDoor("Old Door Two", "", " ", false, " ", "")},
      {"PPE y and ENTER keep the old path", Answers({"2", "", "4", "y", "", "&", "old2", ""}), 2, old},
      {"a path gets its backslash", Answers({"2", "", "", "Y", "C:\\DOORS", "", "", ""}), 2,
       MakeDoor("Old Door Two", "C:\\DOORS\\", " ", true, " ", "")},
      {"a path with its backslash", Answers({"2", "", "", "y", "C:\\DOORS\\", "", "", ""}), 2,
       MakeDoor("Old Door Two", "C:\\DOORS\\", " ", true, " ", "")},
      {"a path of 23 has no room for the backslash",
       Answers({"2", "", "", "y", "C:\\PCB\\PPE\\LONGFOLDERNM", "", "", ""}), 2,
       MakeDoor("Old Door Two", "C:\\PCB\\PPE\\LONGFOLDERNM", " ", true, " ", "")},
      {"new values everywhere", Answers({"2", "New Two", "9", "y", "D:\\NEW", "*", "fresh", "y"}), 2,
       MakeDoor("New Two", "D:\\NEW\\", "9", true, "*", "FRESH")},
      {"confirmation no writes", Answers({"2", "New Two", "", "", "", "", "no"}), 2,
       MakeDoor("New Two", "", " ", false, " ", "")},
      {"confirmation n keeps the door", Answers({"2", "New Two", "", "", "", "", "n"}), 0, {}},
      {"2.5 comes to door 2", Answers({"2.5", "X", "", "", "", "", ""}), 2, MakeDoor("X", "", " ", false, " ", "")},
      {"3.5 comes to door 4", Answers({"3.5", "X", "", "", "", "", ""}), 4, MakeDoor("X", "", " ", false, " ", "")},
      {"0 is refused", Answers({"0"}), -1, {}},
      {"ENTER is refused", Answers({""}), -1, {}},
      {"past the last door is refused", Answers({"6"}), -1, {}},
      {"0.7 comes to door 1", Answers({"0.7", "X", "", "", "", "", ""}), 1, MakeDoor("X", "", " ", false, " ", "")},
      {"5.2 comes to door 5", Answers({"5.2", "X", "", "", "", "", ""}), 5, MakeDoor("X", "", " ", false, " ", "")},
      {"0.5 comes to no door", Answers({"0.5"}), -1, {}},
      {"5.5 comes to door 6, past the last", Answers({"5.5"}), -1, {}},
      {"a negative number is refused", Answers({"-1"}), -1, {}},
  };
  for (const Case& c : cases) {
    EditorBench bench(c.keys);
    DoorTable& table = bench.editor.table();
    FillTable(table, 5);
    table[2] = old;
    // The copy is taken after door 2 was replaced and before the command runs, so it holds the
    // state that a refused or unconfirmed change has to leave.
    DoorTable expected = table;
    if (c.changed > 0) expected[c.changed] = c.door;
    bench.editor.ChangeDoor();
    EXPECT_EQ(bench.device.KeysLeft(), 0u) << c.name;
    EXPECT_EQ(table.doorCount, 5) << c.name;
    // The loop runs over the slots rather than the doors, so a write past the last door would show
    // up too.
    for (int n = 1; n <= table.SlotCount(); ++n) EXPECT_EQ(table[n], expected[n]) << c.name << " door " << n;
    // This test never draws the main screen, so row 6 stays blank until a dialog puts its top
    // frame there. The console's present screen is read because it also shows what happened after
    // the last key.
    if (c.changed < 0) {
      EXPECT_EQ(RowFrom(bench.console.screen(), 6, 1), "") << c.name << ": no dialog for a refused number";
    }
  }
}

// Most questions stand under a line with the old value, so this dialog reaches from row 6 to row
// 23. Old values appear as stored: the shortcut keeps its leading blanks, which is why OLD2 stands
// four columns further right than the other old values.
TEST(ChangeDoor, DialogRowsAndColours) {
  EditorBench bench(Answers({"2", "New Two", "3", "y", "C:\\NEW", "^", "new2", "y"}));
  DoorTable& table = bench.editor.table();
  FillTable(table, 5);
  table[2] = OldDoorTwo();
  bench.editor.ChangeDoor();
  const Screen& s = bench.device.waits().back().screen;

  EXPECT_EQ(Cells(s, 6, 1, 17), "\xC9[Change a Door]\xCD");
  EXPECT_EQ(Cells(s, 23, 1, 1), "\xC8");
  const std::vector<std::string> rows = {
      "Changing Door Number  2",
      "Old -> Old Door Two",
      "Enter New Door / Description",
      "New Two",
      "Old -> 4",
      "Enter Catagory (Space or 1-9) 3",
      "Old -> Y",
      "Is Door a PPE (y/N)  y",
      "Old -> C:\\OLD\\PATH\\",
      "Enter the path of the PPE ( C:\\PCB\\PPE\\ ) ? C:\\NEW",
      "Old -> &",
      "Highlight Door: * - Color 1, & - Color 2, ^ - Color 3, SPACE - No Color? ^",
      "Old ->     OLD2",
      "Enter Door Shortcut (8 max) new2",
      "Is this Correct (Y/n) y",
  };
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    EXPECT_EQ(RowFrom(s, 8 + i, 6), rows[static_cast<std::size_t>(i)]) << "row " << 8 + i;
  }
  struct Colour {
    int row;
    int column;
    int attribute;
  };
  // Each "Old -> " label fills columns 6 to 12, and the value starts in column 13. The label's
  // 0x8E is the value's 14 with the high bit 0x80 added. On row 19 the words up to the colon in
  // column 20 have 14, and 12 starts at the blank in column 21, in front of the star.
  const Colour colours[] = {{8, 6, 15},   {9, 6, 0x8E},  {9, 12, 0x8E}, {9, 13, 14},  {10, 6, 15},
                            {11, 6, 15},  {13, 6, 15},   {18, 6, 0x8E}, {18, 13, 14}, {19, 6, 14},
                            {19, 20, 14}, {19, 21, 12},  {19, 23, 15},  {19, 79, 15}, {20, 13, 14},
                            {21, 6, 15},  {22, 6, 10},   {22, 28, 10}};
  for (const Colour& c : colours) {
    EXPECT_EQ(Attribute(s, c.row, c.column), c.attribute) << "row " << c.row << " column " << c.column;
  }
  // The dialog shows the answers as they were typed; the backslash and the capitals are only put
  // on in the stored entry.
  EXPECT_EQ(table[2], MakeDoor("New Two", "C:\\NEW\\", "3", true, "^", "NEW2"));
}

// The heading repeats the typed text, but the old values come from the door the number rounds to:
// 3.5 is shown as typed above the description of door 4.
TEST(ChangeDoor, HeadingShowsTheNumberAsTyped) {
  EditorBench bench(Answers({"3.5", "", "", "", "", "", ""}));
  FillTable(bench.editor.table(), 5);
  bench.editor.ChangeDoor();
  EXPECT_EQ(RowFrom(bench.device.waits().back().screen, 8, 6), "Changing Door Number  3.5");
  EXPECT_EQ(RowFrom(bench.device.waits().back().screen, 9, 6), "Old -> Sample Door 4");
}

// A deleted door can still be changed. Its mark is an ordinary description, so ENTER keeps the
// door marked and a new name brings it back.
TEST(ChangeDoor, DeletedDoorKeepsItsMarkOrComesBack) {
  struct Case {
    std::string description;
    std::string stored;
  };
  const Case cases[] = {{"", Padded("DELETED", kDescriptionWidth)}, {"Back Again", Padded("Back Again", kDescriptionWidth)}};
  for (const Case& c : cases) {
    EditorBench bench(Answers({"3", c.description, "", "", "", "", ""}));
    DoorTable& table = bench.editor.table();
    FillTable(table, 5);
    // The mark is set here without padding, as the delete command stores it. After the change it
    // is expected at full column width even when ENTER kept it.
    table[3].description = "DELETED";
    bench.editor.ChangeDoor();
    EXPECT_EQ(RowFrom(bench.device.waits().back().screen, 9, 6), "Old -> DELETED");
    EXPECT_EQ(table[3].description, c.stored);
  }
}

// Deleting only marks a door: the number of doors and the positions of the others stay as they
// are, and the door keeps its path and category.
TEST(DeleteDoor, MarksTheDoorOfTheRoundedNumber) {
  struct Case {
    std::string number;
    int deleted;  // 0: nothing changes
  };
  // Here the typed number is checked against 1 to 5 before it is rounded, the reverse of the
  // change command. So 0.7 and 5.2 are refused although they would round to doors 1 and 5, while
  // 2.5 and 3.5 pass and come to doors 2 and 4. 1e1 must not be read as door 1.
  const Case cases[] = {{"3", 3},   {"1", 1},   {"5", 5},   {"0", 0},   {"6", 0},   {"", 0},
                        {"2.5", 2}, {"3.5", 4}, {"0.7", 0}, {"5.2", 0}, {"-3", 0}, {"1e1", 0}};
  for (const Case& c : cases) {
    EditorBench bench(Answers({c.number}));
    DoorTable& table = bench.editor.table();
    FillTable(table, 5);
    DoorTable expected = table;
    if (c.deleted != 0) {
      DoorEntry& door = expected[c.deleted];
      door.description = "DELETED";
      door.ppeFlag = " ";
      door.highlight = " ";
      door.shortcut = kBlankShortcut;
    }
    bench.editor.DeleteDoor();
    EXPECT_EQ(bench.device.KeysLeft(), 0u) << c.number;
    EXPECT_EQ(table.doorCount, 5) << c.number;
    // Number 6 lies one past the last door and shows that a refused number wrote nothing there.
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(table[n], expected[n]) << c.number << " door " << n;
  }
}

TEST(DeleteDoor, DeletedDoorListsRedWithItsCategory) {
  // The leading Enter answers the first command bar, d and 3 the second, and q the third, hence
  // the three bars below.
  EditorBench bench("\n" + Answers({"d", "3", "q"}));
  FillTable(bench.editor.table(), 5);
  bench.editor.BrowseDoors();
  const auto bars = CommandBarWaits(bench.device);
  ASSERT_EQ(bars.size(), 3u);
  // The command line is cleared for the prompt, which takes the bar's colour.
  bool promptSeen = false;
  for (const auto& wait : bench.device.waits()) {
    if (Cells(wait.screen, 23, 2, 34) != "Enter Door number to delete -> ? ") continue;
    promptSeen = true;
    EXPECT_EQ(Cells(wait.screen, 23, 35, 71), std::string(37, ' '));
    EXPECT_EQ(Attribute(wait.screen, 23, 2), 12);
    EXPECT_EQ(Attribute(wait.screen, 23, 33), 12);
    // The next wait has the same prompt with the 3 typed behind it, which would fail the check for
    // blanks from column 35 on, so only the first match is examined.
    break;
  }
  EXPECT_TRUE(promptSeen);
  EXPECT_EQ(ListedNumbers(bars[2]), Numbers(1, 5));
  // The mark is stored without padding, so the category follows it closely in column 16. For
  // sample door 3 that category is 3 as well. The category keeps attribute 15 while the number in
  // front of the mark turns to 12; door 4 below has the usual 11.
  EXPECT_EQ(Cells(bars[2], 20, 2, 16), "  3- DELETED  3");
  EXPECT_EQ(Attribute(bars[2], 20, 2), 12);
  EXPECT_EQ(Attribute(bars[2], 20, 16), 15);
  EXPECT_EQ(Attribute(bars[2], 21, 2), 11);
  EXPECT_EQ(Cells(bars[2], 21, 2, 6), "  4- ");
}

// The new door takes the given position, and the door that was there moves up by one together with
// all those after it. The position has to be that of an existing door: 4 of 3 is refused, and so
// is 1 in an empty table, so this command cannot append.
TEST(InsertDoor, MovesTheDoorsUpFromThePosition) {
  struct Case {
    const char* name;
    int doors;
    std::string keys;
    std::vector<int> order;  // sample door numbers after the command; 0 is the new door
  };
  const std::string dialog = Answers({"New", "", "", "", "", ""});
  // A refused number ends the command at once, so those cases have no dialog answers. The check
  // comes before the rounding, as with delete: 0.7 is refused, 2.5 inserts at 2 and 3.5 at 4.
  // After 3.5 the order is 1, 2, 3, new, 4, 5.
  const Case cases[] = {
      {"at 1 of 3", 3, Answers({"1"}) + dialog, {0, 1, 2, 3}},
      {"at 3 of 3", 3, Answers({"3"}) + dialog, {1, 2, 0, 3}},
      {"at 0", 3, Answers({"0"}), {1, 2, 3}},
      {"at 4 of 3", 3, Answers({"4"}), {1, 2, 3}},
      {"ENTER", 3, Answers({""}), {1, 2, 3}},
      {"at 2.5 of 5", 5, Answers({"2.5"}) + dialog, {1, 0, 2, 3, 4, 5}},
      {"at 3.5 of 5", 5, Answers({"3.5"}) + dialog, {1, 2, 3, 0, 4, 5}},
      {"at 0.7", 5, Answers({"0.7"}), {1, 2, 3, 4, 5}},
      {"into no doors", 0, Answers({"1"}), {}},
      {"N at the confirmation", 3, Answers({"2", "New", "", "", "", "", "N"}), {1, 2, 3}},
  };
  for (const Case& c : cases) {
    EditorBench bench(c.keys);
    DoorTable& table = bench.editor.table();
    FillTable(table, c.doors);
    bench.editor.InsertDoor();
    EXPECT_EQ(bench.device.KeysLeft(), 0u) << c.name;
    // The count has to match before the loop starts, since the loop uses it to index the order
    // list.
    ASSERT_EQ(table.doorCount, static_cast<int>(c.order.size())) << c.name;
    for (int n = 1; n <= table.doorCount; ++n) {
      const int sample = c.order[static_cast<std::size_t>(n - 1)];
      const DoorEntry expected = sample == 0 ? MakeDoor("New", "", " ", false, " ", "") : SampleDoor(sample);
      EXPECT_EQ(table[n], expected) << c.name << " door " << n;
    }
    // Moving the doors must not leave a copy of the last one behind the end of the list.
    EXPECT_EQ(table[table.doorCount + 1], DoorEntry{}) << c.name;
  }
}

// The answers are fitted as in the add dialog. A PPE path is stored as typed, without the closing
// backslash that the change dialog would put on.
TEST(InsertDoor, StoresTheAnswersFitted) {
  struct Case {
    const char* name;
    std::string keys;
    DoorEntry door;
  };
  const Case cases[] = {
      {"category 4", Answers({"d", "4", "", "", "", ""}), MakeDoor("d", "", "4", false, " ", "")},
      {"category ENTER", Answers({"d", "", "", "", "", ""}), MakeDoor("d", "", " ", false, " ", "")},
      {"category 12", Answers({"d", "12", "", "", "", ""}), MakeDoor("d", "", " ", false, " ", "")},
      {"category with blanks is an item", Answers({"d", "  6  ", "", "", "", ""}),
       MakeDoor("d", "", "6", false, " ", "")},
      {"highlight star", Answers({"d", "", "", "*", "", ""}), MakeDoor("d", "", " ", false, "*", "")},
      {"highlight ampersand", Answers({"d", "", "", "&", "", ""}), MakeDoor("d", "", " ", false, "&", "")},
      {"highlight caret", Answers({"d", "", "", "^", "", ""}), MakeDoor("d", "", " ", false, "^", "")},
      {"highlight other", Answers({"d", "", "", "x", "", ""}), MakeDoor("d", "", " ", false, " ", "")},
      {"a PPE path gets no backslash", Answers({"d", "", "y", "C:\\INS", "", "ins", ""}),
       MakeDoor("d", "C:\\INS", " ", true, " ", "INS")},
      {"no PPE has a blank path", Answers({"d", "", "n", "", "", ""}), MakeDoor("d", "", " ", false, " ", "")},
  };
  for (const Case& c : cases) {
    // Each case is inserted at position 1, so its own keys start with the description.
    EditorBench bench(Answers({"1"}) + c.keys);
    DoorTable& table = bench.editor.table();
    FillTable(table, 3);
    bench.editor.InsertDoor();
    EXPECT_EQ(bench.device.KeysLeft(), 0u) << c.name;
    EXPECT_EQ(table[1], c.door) << c.name;
    // A door without a PPE has a path of blanks at full width, not an empty string.
    EXPECT_EQ(table[1].ppePath.size(), static_cast<std::size_t>(kPathWidth)) << c.name;
  }
}

// This dialog is one row shorter than a full add dialog: its bottom frame is on row 17, directly
// under the confirmation on row 16.
TEST(InsertDoor, DialogRowsAndColours) {
  EditorBench bench(Answers({"2", "New Door", "4", "y", "C:\\INS", "&", "ins", "y"}));
  FillTable(bench.editor.table(), 5);
  bench.editor.InsertDoor();
  const Screen& s = bench.device.waits().back().screen;
  EXPECT_EQ(Cells(s, 6, 1, 17), "\xC9[Insert a Door]\xCD");
  EXPECT_EQ(Cells(s, 17, 1, 1), "\xC8");
  const std::vector<std::string> rows = {
      "Inserting Door  2",
      "Enter Door / Description ( 41 Characters max)",
      "-> New Door",
      "Enter Catagory (Space or 1-9) ? 4",
      "Is Door a PPE (y/N) ? y",
      "Enter the path of the PPE ( C:\\PCB\\PPE\\ ) ? C:\\INS",
      "Highlight Door: * - Color 1, & - Color 2, ^ - Color 3, SPACE - No Color ? &",
      "Shortcut name ( 8 max) ? ins",
      "Is this all correct (Y/n)? y",
  };
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    // The highlight answer is typed into column 80, over the frame.
    const int last = 8 + i == 14 ? 80 : 79;
    // The prompt has a blank before its question mark that the add dialog lacks, which pushes the
    // answer from column 79 to 80. On the other rows column 80 holds the frame and has to stay out
    // of the comparison.
    EXPECT_EQ(RowFrom(s, 8 + i, 6, last), rows[static_cast<std::size_t>(i)]) << "row " << 8 + i;
  }
  EXPECT_EQ(Attribute(s, 8, 6), 10);
  EXPECT_EQ(Attribute(s, 14, 6), 15);
  // The star has the same attribute as the text around it; the add dialog gives it 12 in this
  // column.
  EXPECT_EQ(Attribute(s, 14, 22), 15);
  EXPECT_EQ(Attribute(s, 16, 6), 10);
}

// With 3 doors the number 9 is refused, yet parts of a frame are on the screen afterwards: a top
// line without a title on row 6 and the right side down to row 17. The console's present screen is
// read, because the last recorded wait was before the Enter that led to the refusal.
TEST(InsertDoor, RefusedNumberLeavesTheDialogEdgeInColumn80) {
  EditorBench bench(Answers({"9"}));
  FillTable(bench.editor.table(), 3);
  bench.editor.DrawMainScreen();
  bench.editor.InsertDoor();
  const Screen& s = bench.console.screen();
  EXPECT_EQ(Cells(s, 6, 1, 3), "\xC9\xCD\xCD");
  EXPECT_EQ(Attribute(s, 6, 1), 10);
  EXPECT_EQ(Cells(s, 6, 80, 80), "\xBB");
  for (int row = 7; row <= 16; ++row) EXPECT_EQ(Cells(s, row, 80, 80), "\xBA") << "row " << row;
  EXPECT_EQ(Cells(s, 17, 80, 80), "\xBC");
  EXPECT_EQ(bench.editor.linesShown(), 0);
}

// Which page the list prints after each command given at the bar that
// follows doors 16 to 30 of 40.
TEST(Commands, PageShownAfterEachCommand) {
  struct Case {
    const char* name;
    std::string command;
    std::vector<int> listedAtNextBar;
    int doorCount;
  };
  // Six answers without a PPE, with ENTER as the confirmation, fit both the add and the insert
  // dialog.
  const std::string addOrInsert = Answers({"New", "", "", "", "", ""});
  const std::string change = Answers({"", "", "", "", "", ""});
  // The lists are what stands on the screen at the next bar. Add, change and delete show doors 16
  // to 30 again even when refused. Insert goes on from 31 and leaves only the new rows, and since
  // inserting at 5 moves door 30 to number 31, that door is listed again. After ENTER the screen
  // is full, doors 26 to 30 standing above 31 to 40. Only a single letter is a command, so "add"
  // counts as ENTER.
  const Case cases[] = {
      {"add prints the page again", Answers({"a"}) + addOrInsert, Numbers(16, 30), 41},
      {"refused add prints the page again", Answers({"a", "New", "", "", "", "", "n"}), Numbers(16, 30), 40},
      {"change prints the page again", Answers({"c", "20"}) + change, Numbers(16, 30), 40},
      {"refused change number prints the page again", Answers({"C", "0"}), Numbers(16, 30), 40},
      {"delete prints the page again", Answers({"d", "20"}), Numbers(16, 30), 40},
      {"refused delete prints the page again", Answers({"D", "41"}), Numbers(16, 30), 40},
      {"insert goes on after the last door printed", Answers({"i", "5"}) + addOrInsert, Numbers(31, 41), 41},
      {"refused insert goes on too", Answers({"I", ""}), Numbers(31, 40), 40},
      {"ENTER goes on", Answers({""}), Numbers(26, 40), 40},
      {"an unknown answer goes on", Answers({"add"}), Numbers(26, 40), 40},
  };
  for (const Case& c : cases) {
    // The first Enter leads from doors 1 to 15 to doors 16 to 30, the command is given at the
    // second bar, and q ends the run at the third.
    EditorBench bench(Answers({""}) + c.command + Answers({"q"}));
    FillTable(bench.editor.table(), 40);
    bench.editor.BrowseDoors();
    const auto bars = CommandBarWaits(bench.device);
    EXPECT_EQ(bench.device.KeysLeft(), 0u) << c.name;
    ASSERT_EQ(bars.size(), 3u) << c.name;
    EXPECT_EQ(ListedNumbers(bars[1]), Numbers(16, 30)) << c.name;
    EXPECT_EQ(ListedNumbers(bars[2]), c.listedAtNextBar) << c.name;
    EXPECT_EQ(bench.editor.table().doorCount, c.doorCount) << c.name;
  }
}

// The refusal comes before any dialog question. The x after the command is the single key that the
// notice waits for, and q then answers the second bar.
TEST(Commands, FullTableRefusesAddAndInsert) {
  for (const char* command : {"a", "A", "i", "I"}) {
    EditorBench bench(Answers({command}) + "x" + Answers({"q"}));
    DoorTable& table = bench.editor.table();
    FillTable(table, kDoorSlots);
    const DoorTable before = table;
    bench.editor.BrowseDoors();
    EXPECT_EQ(bench.device.KeysLeft(), 0u) << command;
    EXPECT_EQ(table.doorCount, kDoorSlots) << command;
    EXPECT_EQ(table.SlotCount(), kDoorSlots) << command;
    // The first difference ends the test, so that a shifted table does not report hundreds of
    // doors.
    for (int n = 1; n <= kDoorSlots; ++n) ASSERT_EQ(table[n], before[n]) << command << " door " << n;

    bool noticeSeen = false;
    for (const auto& wait : bench.device.waits()) {
      if (Cells(wait.screen, 23, 2, 34) != "The door list is full (500 doors)") continue;
      noticeSeen = true;
      EXPECT_EQ(Attribute(wait.screen, 23, 2), 12) << command;
      EXPECT_EQ(Cells(wait.screen, 23, 35, 71), std::string(37, ' ')) << command;
    }
    EXPECT_TRUE(noticeSeen) << command;
    const auto bars = CommandBarWaits(bench.device);
    ASSERT_EQ(bars.size(), 2u) << command;
    // The first page is listed again, so the refused command did not move the list on, not even
    // for insert.
    EXPECT_EQ(ListedNumbers(bars[1]), Numbers(1, 15)) << command;
  }
}

}  // namespace
}  // namespace zolma
