// The editor's run in a board folder: start-up, the layout question, the
// save prompt, and the catalogue's bytes afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "editor/door_editor.hpp"
#include "editor_harness.hpp"
#include "support/temp_folder.hpp"
#include "support/test_file_system.hpp"

namespace zolma {
namespace {

using testing::Answers;
using testing::Attribute;
using testing::CatalogueText;
using testing::Cells;
using testing::EditorBench;
using testing::MakeDoor;
using testing::Padded;
using testing::RightAligned;
using testing::RowFrom;
using testing::SampleCatalogue;
using testing::SampleDoor;

// A missing file gives nullopt and an empty one gives "", since the cases tell "nothing written"
// apart from "saved with no doors".
std::optional<std::string> FileBytes(const std::string& name) {
  if (!std::filesystem::exists(name)) return std::nullopt;
  return ReadFileBytes(name);
}

// The older layout has five columns and no path. The mark and highlight go in as given and the
// shortcut keeps its case, so a line can hold values that the conversion has to tidy.
std::string OlderLine(std::string_view description, std::string_view category, std::string_view mark,
                      std::string_view highlight, std::string_view shortcut) {
  return Padded(description, kDescriptionWidth) + "," + std::string(category) + "," + std::string(mark) + "," +
         std::string(highlight) + "," + RightAligned(shortcut, kShortcutWidth) + "\r\n";
}

const std::string kOlder = OlderLine("Space Miners", "2", "!", "*", "mine") +
                           OlderLine("Old deleted door", "3", " ", "&", "OLD") +
                           OlderLine("Word Ladder", "4", "y", "x", "LADDER");
// The conversion drops the line with "deleted" in its description, adds a blank path, turns both
// marks "!" and "y" into "!", blanks the highlight "x" and raises "mine" to "MINE".
const std::string kConverted = CatalogueText(MakeDoor("Space Miners", "", "2", true, "*", "MINE")) +
                               CatalogueText(MakeDoor("Word Ladder", "", "4", true, " ", "LADDER"));

// Each case runs a whole session in its own folder, then compares the bytes of the catalogue and
// the backup. The backup is expected even where the save is refused, because it is made from the
// catalogue as found and not at the save.
TEST(EditorSession, StartUpSavePromptAndTheFileAfterwards) {
  struct Case {
    const char* name;
    std::optional<std::string> catalogue;  // none: no "zolma.cfg" at the start
    // The leading "x" in some cases answers the create notice, which takes one key and no Enter.
    std::string keys;
    std::optional<std::string> saved;      // none: no "zolma.cfg" afterwards
    std::optional<std::string> backup;
  };
  const std::string three = SampleCatalogue(3);
  // The first line needs three repairs: mark "y", highlight "x" and a lower-case shortcut. The
  // second has no CR LF at its end and is dropped by the save.
  const std::string untidy = Padded("Lord of Fields", 41) + "," + Padded("C:\\PPE\\LORD\\", 23) +
                             ",3,y,x,   lord2\r\n" + Padded("Recover deleted files", 41) + "," +
                             Padded("", 23) + ",1, , ,   UNDEL";
  const std::string tidy = Padded("Lord of Fields", 41) + "," + Padded("C:\\PPE\\LORD\\", 23) + ",3,!, ,   LORD2\r\n";
  const Case cases[] = {
      {"no catalogue, saved with ENTER: an empty file", std::nullopt, "x" + Answers({"q", ""}), "", std::nullopt},
      {"no catalogue, n: nothing written", std::nullopt, "x" + Answers({"q", "n"}), std::nullopt, std::nullopt},
      {"no catalogue, N: nothing written", std::nullopt, "x" + Answers({"q", "N"}), std::nullopt, std::nullopt},
      {"no catalogue, no saves", std::nullopt, "x" + Answers({"Q", "no"}), "", std::nullopt},
      {"unchanged catalogue is written back", three, Answers({"q", ""}), three, three},
      {"catalogue kept on n", three, Answers({"q", "n"}), three, three},
      {"the save applies the catalogue's rules", untidy, Answers({"q", "y"}), tidy, untidy},
      {"an empty catalogue stays empty", "", Answers({"q", ""}), "", ""},
      {"delete door 2 of 5", SampleCatalogue(5), Answers({"d", "2", "q", ""}),
       CatalogueText(SampleDoor(1)) + CatalogueText(SampleDoor(3)) + CatalogueText(SampleDoor(4)) +
           CatalogueText(SampleDoor(5)),
       SampleCatalogue(5)},
      {"add a door", three, Answers({"a", "New Door", "6", "y", "C:\\NEW\\", "^", "new", "", "q", ""}),
       three + CatalogueText(MakeDoor("New Door", "C:\\NEW\\", "6", true, "^", "NEW")), three},
      {"insert at 1", three, Answers({"i", "1", "First", "1", "", "&", "one", "", "q", ""}),
       CatalogueText(MakeDoor("First", "", "1", false, "&", "ONE")) + three, three},
      {"change door 3", three, Answers({"c", "3", "", "9", "", "", "", "", "q", ""}),
       CatalogueText(SampleDoor(1)) + CatalogueText(SampleDoor(2)) +
           CatalogueText(MakeDoor("Sample Door 3", "", "9", false, " ", "")),
       three},
      {"older layout converted on ENTER", kOlder, Answers({"", "q", "n"}), kConverted, kOlder},
      {"older layout converted on no", kOlder, Answers({"no", "q", "n"}), kConverted, kOlder},
      {"older layout converted on y", kOlder, Answers({"y", "q", "n"}), kConverted, kOlder},
      {"older layout kept on n", kOlder, Answers({"n"}), kOlder, kOlder},
      {"older layout kept on N", kOlder, Answers({"N"}), kOlder, kOlder},
      {"a first line cut short is taken for the older layout", three.substr(0, 70) + "\r\n", Answers({"N"}),
       three.substr(0, 70) + "\r\n", three.substr(0, 70) + "\r\n"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    if (c.catalogue) WriteFileBytes("zolma.cfg", *c.catalogue);
    EditorBench bench(c.keys);
    EXPECT_EQ(bench.editor.Run(), 0) << c.name;
    // A prompt too few would leave keys over, and one too many would meet the end of input and
    // throw BreakRequested.
    EXPECT_EQ(bench.device.KeysLeft(), 0u) << c.name;
    EXPECT_EQ(FileBytes("zolma.cfg"), c.saved) << c.name;
    EXPECT_EQ(FileBytes("zolma.bak"), c.backup) << c.name;
  }
}

TEST(EditorSession, CreateNoticeScreen) {
  TempFolder folder;
  EditorBench bench("x" + Answers({"q", "n"}));
  bench.editor.Run();
  // A wait is recorded before its key is read, so the first one holds the notice as it stood when
  // "x" was still to come.
  const Screen& notice = bench.device.waits().at(0).screen;
  EXPECT_EQ(RowFrom(notice, 1, 1, 80), "ZOLMA.CFG  file not found");
  EXPECT_EQ(RowFrom(notice, 2, 1, 80), "");
  EXPECT_EQ(RowFrom(notice, 3, 1, 80), "Press any key to Create it");
  EXPECT_EQ(RowFrom(notice, 4, 1, 80), "");
}

TEST(EditorSession, LayoutQuestionScreenAndTheClearedScreenAfterNo) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", kOlder);
  EditorBench bench(Answers({"n"}));
  bench.editor.Run();
  const Screen& question = bench.device.waits().at(0).screen;
  const std::vector<std::string> rows = {
      "It seems that this ZOLMA.CFG is from an older version",
      "This editor supports the newer CFG file which contains the path for PPE's",
      "I can convert this for you now, if you would like.",
      "",
      "Would you like for me to convert this file (Y/n) ?",
  };
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    EXPECT_EQ(RowFrom(question, i + 1, 1, 80), rows[static_cast<std::size_t>(i)]) << "row " << i + 1;
  }
  // The clearing follows the last key, so no recorded wait has it and the console's own screen is
  // read instead.
  for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(RowFrom(bench.console.screen(), row, 1, 80), "");
}

TEST(EditorSession, SavePromptScreen) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", SampleCatalogue(2));
  EditorBench bench(Answers({"q", "n"}));
  bench.editor.Run();
  // The last wait is for the Enter after "n", which is why the answer already stands in the row.
  const Screen& prompt = bench.device.waits().back().screen;
  EXPECT_EQ(RowFrom(prompt, 10, 1, 80), "    Do you wish to save this session (Y/n) ? n");
  for (int row = 1; row <= kScreenRows; ++row) {
    if (row == 10) continue;
    EXPECT_EQ(RowFrom(prompt, row, 1, 80), "") << "row " << row;
  }
  // The first cell, the prompt and the last cell are checked, as the blank part of the screen must
  // have the prompt's attribute too.
  EXPECT_EQ(Attribute(prompt, 1, 1), 15);
  EXPECT_EQ(Attribute(prompt, 10, 5), 15);
  EXPECT_EQ(Attribute(prompt, 25, 80), 15);
  EXPECT_EQ(bench.console.CurrentAttribute(), 7);
}

TEST(EditorSession, BackupThatCannotBeMadeStopsTheConversion) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", kOlder);
  std::filesystem::create_directory("zolma.bak");
  // No keys are typed: the run must end by itself with 0, without waiting for one.
  EditorBench bench;
  EXPECT_EQ(bench.editor.Run(), 0);
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), kOlder);
  EXPECT_TRUE(std::filesystem::is_directory("zolma.bak"));
  EXPECT_EQ(RowFrom(bench.console.screen(), 1, 1, 80), "It seems that this ZOLMA.CFG is from an older version");
  EXPECT_EQ(RowFrom(bench.console.screen(), 2, 1, 80),
            "The backup ZOLMA.BAK could not be made; nothing was converted");
  EXPECT_TRUE(bench.device.waits().empty());
}

// The sysop learns at start-up, not at the save, that there is no backup;
// a key goes on to the editing.
TEST(EditorSession, BackupThatCannotBeMadeIsToldBeforeACurrentCatalogueIsEdited) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", SampleCatalogue(3));
  std::filesystem::create_directory("zolma.bak");
  // The key that goes on is the first typed; "d" then starts the commands.
  EditorBench bench("x" + Answers({"d", "1", "q", ""}));
  EXPECT_EQ(bench.editor.Run(), 0);
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), CatalogueText(SampleDoor(2)) + CatalogueText(SampleDoor(3)));
  EXPECT_TRUE(std::filesystem::is_directory("zolma.bak"));

  TempFolder again;
  WriteFileBytes("zolma.cfg", SampleCatalogue(3));
  std::filesystem::create_directory("zolma.bak");
  // With nothing typed, the wait at the notice meets the end of input, and BreakRequested leaves
  // the notice on the screen to be read.
  EditorBench stopped("");
  EXPECT_THROW(stopped.editor.Run(), BreakRequested);
  EXPECT_EQ(RowFrom(stopped.console.screen(), 1, 1, 80),
            "The backup ZOLMA.BAK could not be made: Path/File access error");
  EXPECT_EQ(RowFrom(stopped.console.screen(), 2, 1, 80), "");
  EXPECT_EQ(RowFrom(stopped.console.screen(), 3, 1, 80), "Press any key to go on without a backup");
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), SampleCatalogue(3));
}

TEST(EditorSession, CatalogueNameMatchesWithoutRegardToCase) {
  TempFolder folder;
  WriteFileBytes("ZOLMA.CFG", SampleCatalogue(2));
  EditorBench bench(Answers({"d", "1", "q", ""}));
  EXPECT_EQ(bench.editor.Run(), 0);
  // The save writes to the name as found and adds no lower-case twin; the backup gets a lower-case
  // name all the same.
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"ZOLMA.CFG", "zolma.bak"}));
  EXPECT_EQ(ReadFileBytes("ZOLMA.CFG"), CatalogueText(SampleDoor(2)));
}

TEST(FailedSave, IsReportedAndAskedAgain) {
  struct Case {
    const char* name;
    std::string secondAnswer;
    std::optional<std::string> saved;
  };
  // Door 1 starts with highlight "&" and shortcut "SD1"; the empty answers in the dialog blank
  // both.
  const std::string added = CatalogueText(MakeDoor("Kept Door", "", "1", false, " ", ""));
  const Case cases[] = {{"saved on the second yes", "", added},
                        {"given up with n", "n", SampleCatalogue(1)}};
  for (const Case& c : cases) {
    TempFolder folder;
    WriteFileBytes("zolma.cfg", SampleCatalogue(1));
    // The empty answer after "q" is the yes whose save fails; secondAnswer goes to the prompt that
    // comes back.
    EditorBench bench(Answers({"c", "1", "Kept Door", "1", "", "", "", "", "q", "", c.secondAnswer}));
    // The backup takes the first write; the save's is the second.
    TestFileSystem files;
    files.FailNthWrite(2);
    EXPECT_EQ(bench.editor.Run(), 0) << c.name;
    EXPECT_EQ(bench.device.KeysLeft(), 0u) << c.name;
    EXPECT_EQ(FileBytes("zolma.cfg"), c.saved) << c.name;
    // The failed write must leave no partial file behind, nor the lock file.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.bak", "zolma.cfg"})) << c.name;

    // This is the wait for the Enter that ends the second answer, so "n" shows in row 10 and an
    // empty answer leaves the bare question.
    const Screen& again = bench.device.waits().back().screen;
    EXPECT_EQ(RowFrom(again, 10, 1, 80),
              "    Do you wish to save this session (Y/n) ?" + (c.secondAnswer.empty() ? "" : " " + c.secondAnswer));
    EXPECT_EQ(RowFrom(again, 12, 1, 80), "    ZOLMA.CFG was not saved: Disk full");
    EXPECT_EQ(Attribute(again, 12, 5), 12);
    EXPECT_EQ(Attribute(again, 10, 5), 15);
  }
}

// Edits stay in memory until the save prompt is answered, so a break there loses the deletion of
// door 1 and leaves the catalogue's bytes alone. The end of input counts as a break too.
TEST(EditorSession, BreakAtAPromptSavesNothing) {
  struct Case {
    const char* name;
    std::string keys;
  };
  const Case cases[] = {
      {"Ctrl+C at the door number", Answers({"d"}) + "\x03"},
      {"Ctrl+C in the add dialog", Answers({"a", "Half Typed"}) + "\x03"},
      {"Ctrl+C at the save prompt", Answers({"d", "1", "q"}) + "\x03"},
      {"end of input at the save prompt", Answers({"d", "1", "q"})},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WriteFileBytes("zolma.cfg", SampleCatalogue(3));
    EditorBench bench(c.keys);
    EXPECT_THROW(bench.editor.Run(), BreakRequested) << c.name;
    EXPECT_EQ(ReadFileBytes("zolma.cfg"), SampleCatalogue(3)) << c.name;
    // The backup from the start-up stays, and the editor's lock file is gone although the run
    // ended by an exception.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.bak", "zolma.cfg"})) << c.name;
  }
}

}  // namespace
}  // namespace zolma
