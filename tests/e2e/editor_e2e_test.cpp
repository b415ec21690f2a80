// The real zolmaed3 on a pseudo-terminal in a copy of the sample board: the
// screen read back through a terminal emulator at each step, and the saved
// catalogue's bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pty_session.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

// The editor gets no arguments; the working folder alone decides which catalogue it opens.
PtyOptions EditorIn(const std::string& board) {
  PtyOptions options;
  options.argv = {ZOLMAED3_PATH};
  options.cwd = board;
  return options;
}

// The text is 67 characters long and fills columns 2 to 68, which is why BarAfterDoor expects the
// cursor in column 69. A change in its length has to be carried over there.
constexpr std::string_view kBar = "Enter A)dd, C)hange, D)elete, I)nsert, Q)uit or <ENTER> for More ? ";

// Works on its own copy of the text. A text longer than the width is cut, so the result has
// exactly the width asked for.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Splits at CRLF and drops the pair. Each step goes two bytes past the match, so a final CRLF adds
// no empty line: "a\r\nb\r\n" gives "a" and "b".
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Columns first to last of a row as CP437 bytes.
std::string Cells(const VtermScreen& screen, int row, int first, int last) {
  // Columns count from 1 and both ends are included: columns 2 to 68 become offset 1 and length
  // 67.
  return screen.Cp437RowText(row).substr(static_cast<std::size_t>(first - 1),
                                         static_cast<std::size_t>(last - first + 1));
}

// The command bar waits for its answer, and row 22 shows the given door.
bool BarAfterDoor(const VtermScreen& screen, int number) {
  // Right-aligns the number by keeping the last five characters: 8 gives "  8- " and 15 gives "
  // 15- ". This holds up to three digits.
  std::string field = "   " + std::to_string(number) + "- ";
  field = field.substr(field.size() - 5);
  // The bar looks the same on every page, so the door number in row 22 tells the pages apart, and
  // the cursor position shows that the bar is ready for an answer.
  return Cells(screen, 23, 2, 68) == kBar && screen.CursorRow() == 23 && screen.CursorColumn() == 69 &&
         Cells(screen, 22, 2, 6) == field;
}

// Gives each test its own copy of the sample board, so edits and saves never reach the source tree
// or another test. The catalogue's bytes are read before an editor starts, which makes them the
// reference for both an unchanged file and the backup.
class EditorOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyTree(ZOLMA_SOURCE_DIR "/examples/board", folder.Path() + "/board");
    board = folder.Path() + "/board";
    original = ReadFileBytes(board + "/zolma.cfg");
  }

  TempFolder folder;
  std::string board;
  std::string original;
};

TEST_F(EditorOnTerminal, BrowseAddChangeDeleteInsertAndSave) {
  PtySession session(EditorIn(board));
  // The index is one less than the door number: doors[2] is door 3.
  const std::vector<std::string> doors = Lines(original);
  // The counts below rest on 21 doors: a first page of 15 in rows 8 to 22, then the other 6.
  ASSERT_EQ(doors.size(), 21u);

  // The first page.
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return BarAfterDoor(s, 15); }))
      << session.screen().Dump();
  const VtermScreen& screen = session.screen();
  EXPECT_EQ(Cells(screen, 1, 1, 12), "\xC9[ZOLMAED3]\xCD");
  EXPECT_EQ(Cells(screen, 3, 29, 55), "ZOLMA Door Catalogue Editor");
  EXPECT_EQ(Cells(screen, 7, 2, 78),
            "   Door / Description                          Cat  PPE   Highlight  Shortcut");
  // The number takes columns 2 to 6 and the description, the record's first 41 characters, columns
  // 7 to 47.
  EXPECT_EQ(Cells(screen, 8, 2, 47), "  1- " + doors[0].substr(0, 41));
  EXPECT_EQ(screen.Foreground(8, 4), 11);  // a blank shows no foreground: the digit
  EXPECT_EQ(screen.Foreground(8, 50), 15);
  EXPECT_EQ(Cells(screen, 8, 55, 55), "Y");
  EXPECT_TRUE(screen.Blink(8, 55));
  // Offsets in a record: description 0 to 40, path 42 to 64, category 66, PPE mark 68, highlight
  // 70 and shortcut 72 to 79, with commas between them.
  EXPECT_EQ(Cells(screen, 8, 64, 64), doors[0].substr(70, 1));
  EXPECT_EQ(screen.Foreground(8, 64), 10);
  EXPECT_TRUE(screen.Blink(8, 64));
  EXPECT_EQ(Cells(screen, 8, 70, 77), doors[0].substr(72, 8));
  EXPECT_EQ(screen.Foreground(8, 73), 13);
  EXPECT_EQ(screen.Foreground(15, 4), 12);  // door 8 is marked deleted
  EXPECT_EQ(screen.Foreground(23, 2), 12);
  EXPECT_EQ(screen.Foreground(23, 8), 15);

  // The rest of the list.
  session.Send("\r");
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return BarAfterDoor(s, 21); })) << screen.Dump();
  // The last door stands in row 22 on a short page too, so doors 16 to 21 take rows 17 to 22.
  EXPECT_EQ(Cells(screen, 17, 2, 6), " 16- ");

  // Add a door.
  session.Send("a\r");
  ASSERT_TRUE(session.WaitForText("Adding Door  22")) << screen.Dump();
  EXPECT_EQ(Cells(screen, 6, 1, 14), "\xC9[Add a Door]\xCD");
  // One answer per prompt: description, category, PPE, path, highlight and shortcut. The shortcut
  // is typed in small letters and expected back in capitals.
  session.Send("E2E Test Door\r7\ry\rC:\\PPE\\E2E\\\r*\re2etest\r");
  ASSERT_TRUE(session.WaitForText("Is this all correct (Y/n)? ")) << screen.Dump();
  EXPECT_EQ(Cells(screen, 16, 6, 32), "Is this all correct (Y/n)? ");
  session.Send("\r");
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return BarAfterDoor(s, 15); })) << screen.Dump();
  // After an addition the list starts again at the first page, and the new door 22 is on the
  // second.
  session.Send("\r");
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return BarAfterDoor(s, 22); })) << screen.Dump();
  EXPECT_EQ(Cells(screen, 22, 2, 77),
            " 22- " + Padded("E2E Test Door", 41) + "  7    Y        *      E2ETEST");

  // Change door 3: a new category, no longer a PPE.
  session.Send("c\r");
  ASSERT_TRUE(session.WaitForText("Enter Door Number to Change ? ")) << screen.Dump();
  session.Send("3\r");
  ASSERT_TRUE(session.WaitForText("Changing Door Number  3")) << screen.Dump();
  EXPECT_EQ(Cells(screen, 9, 6, 53), "Old -> " + doors[2].substr(0, 41));
  EXPECT_TRUE(screen.Blink(9, 6));
  // The first Enter keeps the old description. The empty answer to the PPE question means no, so
  // no path is asked for and the next answer is already the highlight. The last Enter confirms.
  session.Send("\r5\r\r&\rpit\r\r");
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return BarAfterDoor(s, 15); })) << screen.Dump();
  EXPECT_EQ(Cells(screen, 10, 2, 77), "  3- " + doors[2].substr(0, 41) + "  5             &          PIT");

  // Delete door 2: the page comes again with the door in red.
  session.Send("d\r");
  ASSERT_TRUE(session.WaitForText("Enter Door number to delete -> ? ")) << screen.Dump();
  session.Send("2\r");
  // A bar after door 15 was on the screen before the deletion as well; only the DELETED text in
  // row 9 proves that the page was drawn again.
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) {
    return BarAfterDoor(s, 15) && Cells(s, 9, 2, 13) == "  2- DELETED";
  })) << screen.Dump();
  EXPECT_EQ(screen.Foreground(9, 4), 12);

  // Insert at 1: the list goes on after the last door it printed.
  session.Send("i\r");
  ASSERT_TRUE(session.WaitForText("Enter Number to insert door at  -> ? ")) << screen.Dump();
  session.Send("1\r");
  ASSERT_TRUE(session.WaitForText("Inserting Door  1")) << screen.Dump();
  EXPECT_EQ(Cells(screen, 6, 1, 17), "\xC9[Insert a Door]\xCD");
  // The empty third answer again means no PPE, so the path prompt is skipped.
  session.Send("Inserted First\r9\r\r^\rfirst\r\r");
  // The deleted door still counts until the save: 21 doors, one added and one inserted make 23.
  // Doors 16 to 23 then fill rows 15 to 22.
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return BarAfterDoor(s, 23); })) << screen.Dump();
  EXPECT_EQ(Cells(screen, 15, 2, 6), " 16- ");

  // Quit and save.
  session.Send("q\r");
  ASSERT_TRUE(session.WaitForText("Do you wish to save this session (Y/n) ? ")) << screen.Dump();
  EXPECT_EQ(Cells(screen, 10, 5, 45), "Do you wish to save this session (Y/n) ? ");
  EXPECT_EQ(screen.Foreground(10, 5), 15);
  session.Send("\r");
  ASSERT_TRUE(session.WaitForExit().has_value());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_TRUE(session.SettingsRestored());

  // The saved order is the inserted door, door 1, the changed door 3, the remaining doors and the
  // added one. Door 2 is left out because it was deleted.
  std::vector<std::string> expected;
  // Without a PPE, the 23 characters of the path and the mark are blank. The shortcut is
  // right-aligned in 8 characters.
  expected.push_back(Padded("Inserted First", 41) + "," + std::string(23, ' ') + ",9, ,^,   FIRST");
  expected.push_back(doors[0]);
  expected.push_back(doors[2].substr(0, 41) + "," + std::string(23, ' ') + ",5, ,&,     PIT");
  // Index 3 is door 4. Doors already marked deleted in the sample, such as door 8, are dropped by
  // the save as well.
  for (std::size_t n = 3; n < doors.size(); ++n) {
    if (doors[n].find("DELETED") == std::string::npos) expected.push_back(doors[n]);
  }
  // The file marks a PPE with "!" where the screen shows "Y".
  expected.push_back(Padded("E2E Test Door", 41) + "," + Padded("C:\\PPE\\E2E\\", 23) + ",7,!,*, E2ETEST");
  std::string expectedBytes;
  for (const std::string& line : expected) expectedBytes += line + "\r\n";
  EXPECT_EQ(ReadFileBytes(board + "/zolma.cfg"), expectedBytes);
  // The backup has to hold the catalogue as it was before the session, byte for byte.
  EXPECT_EQ(ReadFileBytes(board + "/zolma.bak"), original);
}

// Deletes door 1 at the first command bar and waits for the page shown again.
void DeleteFirstDoor(PtySession& session) {
  // A failed ASSERT leaves only this helper, not the test that called it, so callers wrap the call
  // in ASSERT_NO_FATAL_FAILURE to stop there too.
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return BarAfterDoor(s, 15); }))
      << session.screen().Dump();
  // Both answers go out together, the command and then the door number, without waiting for the
  // prompt between them.
  session.Send("d\r1\r");
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) {
    return BarAfterDoor(s, 15) && Cells(s, 8, 2, 13) == "  1- DELETED";
  })) << session.screen().Dump();
}

// The deletion comes first so that there is a change to lose; without one, an unchanged file would
// prove nothing about the answer "n".
TEST_F(EditorOnTerminal, DeclinedSaveKeepsTheCatalogue) {
  PtySession session(EditorIn(board));
  ASSERT_NO_FATAL_FAILURE(DeleteFirstDoor(session));
  session.Send("q\r");
  ASSERT_TRUE(session.WaitForText("Do you wish to save this session")) << session.screen().Dump();
  session.Send("n\r");
  ASSERT_TRUE(session.WaitForExit().has_value());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_TRUE(session.SettingsRestored());
  EXPECT_EQ(ReadFileBytes(board + "/zolma.cfg"), original);
}

TEST_F(EditorOnTerminal, CtrlCSavesNothingAndGivesTheTerminalBack) {
  PtySession session(EditorIn(board));
  ASSERT_NO_FATAL_FAILURE(DeleteFirstDoor(session));
  // Interrupts at the command bar with the deletion still unsaved. The exit code is 130, as for
  // the console demo, and the catalogue must keep its original bytes.
  session.Send("\x03");
  ASSERT_TRUE(session.WaitForExit().has_value());
  EXPECT_EQ(session.ExitCode(), 130);
  EXPECT_TRUE(session.screen().Contains("*Break*"));
  EXPECT_TRUE(session.SettingsRestored());
  EXPECT_EQ(ReadFileBytes(board + "/zolma.cfg"), original);
}

}  // namespace
}  // namespace zolma
