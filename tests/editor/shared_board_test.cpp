// The editor on a board folder that others write to as well: another
// program changing the catalogue during the session, a second editor, and a
// byte 26 inside the catalogue.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.hpp"
#include "editor/door_editor.hpp"
#include "editor_harness.hpp"
#include "files/board_lock.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;
using testing::Answers;
using testing::Attribute;
using testing::CatalogueText;
using testing::MakeDoor;
using testing::RowFrom;
using testing::SampleCatalogue;
using testing::SampleDoor;

// The length matters as well as the text: 44 characters put the first typed key in column 46,
// which is how one test finds the first wait of each answer.
constexpr std::string_view kSaveQuestion = "    Do you wish to save this session (Y/n) ?";
constexpr std::string_view kChanged = "    ZOLMA.CFG was changed by another program since it was read.";
constexpr std::string_view kSaveOver = "    Save over it (y/N) ?";
constexpr std::string_view kGoOnOrLeave = "Press any key to go on, or Ctrl+C to leave it";

// A keyboard at which another program acts while the editor waits.
class MeddledDevice : public testing::WaitRecordingDevice {
 public:
  using WaitRecordingDevice::WaitRecordingDevice;
  // The hook runs before the wait is recorded and the key handed over, so whatever it does to the
  // folder is done before the program acts on that key.
  std::optional<Key> ReadKey() override {
    // Calling an empty std::function throws, and before the first frame there is no screen to
    // pass.
    if (onWait && !frames().empty()) onWait(frames().back().screen);
    return WaitRecordingDevice::ReadKey();
  }
  // Called at every wait with a frame on show, including each key of one answer; a test that wants
  // to act once must keep track itself.
  std::function<void(const Screen&)> onWait;
};

// The order of the members is needed: the console takes the device and the editor takes the
// console, so each must be built before its user and destroyed after it.
struct Bench {
  explicit Bench(std::string_view typed) : device(typed) {}
  MeddledDevice device;
  TextConsole console{device};
  DoorEditor editor{console};
};

std::optional<std::string> FileBytes(const std::string& name) {
  if (!fs::exists(name)) return std::nullopt;
  return ReadFileBytes(name);
}

// Compares only the start of the row, so it also holds while an answer is being typed after the
// question, and when the question returns.
bool AtSaveQuestion(const Screen& screen) { return RowFrom(screen, 10, 1, 80).starts_with(kSaveQuestion); }

const std::string kAppended = CatalogueText(MakeDoor("Appended Door", "", "7", false, "*", "APPENDED"));

// The file changes under the editor at the save question, after the session's edits. A yes there
// must lead to a second question if the file's bytes are no longer those read at the start; a file
// removed or newly made counts as changed.
TEST(ChangedSinceRead, TheSaveAsksBeforeItReplacesWhatAnotherProgramWrote) {
  struct Case {
    const char* name;
    bool catalogueAtStart;
    std::string keys;
    // What the other program does while the save question first waits.
    void (*meanwhile)();
    std::optional<std::string> after;
  };
  const std::string three = SampleCatalogue(3);
  const std::string theirs = three + kAppended;
  const std::string ours = CatalogueText(SampleDoor(2)) + CatalogueText(SampleDoor(3));
  // It captures nothing, so that it converts to the plain function pointer in Case; the bytes are
  // therefore built again here.
  auto append = [] { WriteFileBytes("zolma.cfg", SampleCatalogue(3) + kAppended); };
  // After a yes to the save, "n" at the second question goes back to the first, so another "n" is
  // needed to leave. The second question takes Enter as a no, unlike the first. The same bytes
  // written again raise no question, so contents count and not the time of writing. Where there
  // was no catalogue the session has no doors, and "y" leaves an empty file.
  const Case cases[] = {
      {"a door appended, N keeps it, n at the save", true, Answers({"d", "1", "q", "", "n", "n"}), append, theirs},
      {"a door appended, Y replaces it", true, Answers({"d", "1", "q", "", "y"}), append, ours},
      {"a door appended, ENTER keeps it as N does", true, Answers({"d", "1", "q", "", "", "n"}), append, theirs},
      {"a door appended, N, then yes and Y", true, Answers({"d", "1", "q", "", "n", "", "Y"}), append, ours},
      {"unchanged: saved without a question", true, Answers({"d", "1", "q", ""}), [] {}, ours},
      {"the same bytes written again: no question", true, Answers({"d", "1", "q", ""}),
       [] { WriteFileBytes("zolma.cfg", SampleCatalogue(3)); }, ours},
      {"removed meanwhile, N leaves it removed", true, Answers({"d", "1", "q", "", "n", "n"}),
       [] { fs::remove("zolma.cfg"); }, std::nullopt},
      {"made meanwhile where there was none, N keeps it", false, "x" + Answers({"q", "", "n", "n"}),
       [] { WriteFileBytes("zolma.cfg", kAppended); }, kAppended},
      {"made meanwhile where there was none, Y replaces it", false, "x" + Answers({"q", "", "y"}),
       [] { WriteFileBytes("zolma.cfg", kAppended); }, ""},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    if (c.catalogueAtStart) WriteFileBytes("zolma.cfg", three);
    Bench bench(c.keys);
    bool done = false;
    bench.device.onWait = [&](const Screen& screen) {
      // The hook comes at each key, so "done" keeps the other program to one act, at the first
      // wait on the save question.
      if (done || !AtSaveQuestion(screen)) return;
      done = true;
      c.meanwhile();
    };
    EXPECT_EQ(bench.editor.Run(), 0) << c.name;
    EXPECT_EQ(bench.device.KeysLeft(), 0u) << c.name;
    EXPECT_EQ(FileBytes("zolma.cfg"), c.after) << c.name;
    if (c.catalogueAtStart) {
      EXPECT_EQ(FileBytes("zolma.bak"), three) << c.name;
    }
  }
}

TEST(ChangedSinceRead, TheQuestionStandsUnderTheSaveQuestion) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", SampleCatalogue(3));
  Bench bench(Answers({"q", "", "n", "n"}));
  bench.device.onWait = [&](const Screen& screen) {
    if (AtSaveQuestion(screen)) WriteFileBytes("zolma.cfg", SampleCatalogue(3) + kAppended);
  };
  bench.editor.Run();
  const auto& waits = bench.device.waits();
  // The first key of each answer: the save question, the new one, the save
  // question again, and the end.
  std::vector<Screen> asked;
  for (const auto& wait : waits) {
    // The typing starts one column after the question mark and its blank.
    const int column = wait.cursor.column - 2;
    // Column 46 less 2 is 44, the question's length; after a typed key the cursor stands further
    // right, so later waits of the same answer are left out.
    if (wait.cursor.row == 10 && column == static_cast<int>(kSaveQuestion.size())) asked.push_back(wait.screen);
    if (wait.cursor.row == 13 && column == static_cast<int>(kSaveOver.size())) asked.push_back(wait.screen);
  }
  ASSERT_EQ(asked.size(), 3u);
  const Screen& question = asked[1];
  EXPECT_EQ(RowFrom(question, 10, 1, 80), std::string(kSaveQuestion));
  EXPECT_EQ(RowFrom(question, 12, 1, 80), kChanged);
  EXPECT_EQ(RowFrom(question, 13, 1, 80), kSaveOver);
  for (int row = 1; row <= kScreenRows; ++row) {
    if (row != 10 && row != 12 && row != 13) {
      EXPECT_EQ(RowFrom(question, row, 1, 80), "") << "row " << row;
    }
  }
  EXPECT_EQ(Attribute(question, 12, 5), 12);
  EXPECT_EQ(Attribute(question, 13, 5), 15);
  EXPECT_EQ(Attribute(question, 10, 5), 15);

  // Back at the save question, the reason stays under it.
  const Screen& again = asked[2];
  EXPECT_EQ(RowFrom(again, 10, 1, 80), kSaveQuestion);
  EXPECT_EQ(RowFrom(again, 12, 1, 80), kChanged);
  EXPECT_EQ(RowFrom(again, 13, 1, 80), "");
  EXPECT_EQ(Attribute(again, 12, 5), 12);
}

// The test itself plays the first editor by holding the lock. The second editor must say so at its
// first wait; it may go on and save, but must touch neither the backup nor the lock file.
TEST(SecondEditor, IsToldAtTheStartAndLeavesTheBackupAlone) {
  struct Case {
    const char* name;
    bool catalogue;
    std::string keys;
    bool breaks;
    std::optional<std::string> cfg;
  };
  const std::string three = SampleCatalogue(3);
  const Case cases[] = {
      {"a key goes on; the save still writes", true, " " + Answers({"d", "1", "q", ""}), false,
       CatalogueText(SampleDoor(2)) + CatalogueText(SampleDoor(3))},
      {"Ctrl+C leaves it", true, "\x03", true, three},
      {"Ctrl+C, no catalogue", false, "\x03", true, std::nullopt},
      {"a key, then the create notice", false, " x" + Answers({"q", "n"}), false, std::nullopt},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    if (c.catalogue) WriteFileBytes("zolma.cfg", three);
    // No catalogue in these cases has this content, so a backup made by the second editor would
    // show.
    WriteFileBytes("zolma.bak", "the first editor's backup\r\n");
    const BoardLock first(kBoardLockName);
    ASSERT_EQ(first.state(), BoardLock::State::kHeld);
    // Taken with the lock held, so its file must still be there after the second editor ends.
    const std::vector<std::string> names = FolderNames();
    Bench bench(c.keys);
    if (c.breaks) {
      EXPECT_THROW(bench.editor.Run(), BreakRequested) << c.name;
      EXPECT_EQ(RowFrom(bench.console.screen(), 4, 1, 80), "*Break*") << c.name;
    } else {
      EXPECT_EQ(bench.editor.Run(), 0) << c.name;
    }
    EXPECT_EQ(bench.device.KeysLeft(), 0u) << c.name;
    EXPECT_EQ(FileBytes("zolma.cfg"), c.cfg) << c.name;
    EXPECT_EQ(ReadFileBytes("zolma.bak"), "the first editor's backup\r\n") << c.name;
    EXPECT_EQ(FolderNames(), names) << c.name;

    const Screen& notice = bench.device.waits().at(0).screen;
    const std::string told = RowFrom(notice, 1, 1, 80);
    const std::string start = "ZOLMA.CFG is open in another zolmaed3 (process ";
    ASSERT_TRUE(told.starts_with(start) && told.ends_with(").")) << told;
    // The 2 takes off the closing ")."; with a four-digit number the row has 47 + 4 + 2 = 53
    // characters, and 53 - 47 - 2 gives 4.
    const std::string id = told.substr(start.size(), told.size() - start.size() - 2);
    // The lock file begins with the holder's process number, so only that many characters are
    // compared.
    EXPECT_EQ(id, ReadFileBytes(".zolma.lck").substr(0, id.size())) << c.name;
    EXPECT_EQ(RowFrom(notice, 2, 1, 80), "") << c.name;
    EXPECT_EQ(RowFrom(notice, 3, 1, 80), kGoOnOrLeave) << c.name;
    for (int row = 4; row <= kScreenRows; ++row) EXPECT_EQ(RowFrom(notice, row, 1, 80), "") << c.name;
    if (!c.catalogue && !c.breaks) {
      // The notice is gone before the next screen, which looks as ever.
      const Screen& next = bench.device.waits().at(1).screen;
      EXPECT_EQ(RowFrom(next, 1, 1, 80), "ZOLMA.CFG  file not found") << c.name;
      EXPECT_EQ(RowFrom(next, 3, 1, 80), "Press any key to Create it") << c.name;
      EXPECT_EQ(RowFrom(next, 4, 1, 80), "") << c.name;
    }
  }
}

TEST(SecondEditor, AFirstEditorsStartIsNotTold) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", SampleCatalogue(2));
  // No key is typed for a notice: one shown here would take the "q" and upset the answers after
  // it.
  Bench bench(Answers({"q", "n"}));
  EXPECT_EQ(bench.editor.Run(), 0);
  EXPECT_EQ(bench.device.KeysLeft(), 0u);
  EXPECT_EQ(ReadFileBytes("zolma.bak"), SampleCatalogue(2));
  // Its lock file is gone with it.
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.bak", "zolma.cfg"}));
}

// Four doors, then line 5 with a byte 26 inside it, then more.
std::string CutCatalogue(const std::string& after) {
  const std::string fifth = CatalogueText(SampleDoor(5));
  // The byte goes in after character 20, inside the description column; the rest of the line
  // follows it unchanged.
  return SampleCatalogue(4) + fifth.substr(0, 20) + "\x1a" + fifth.substr(20) + after;
}

// Each case runs twice: once a key goes on and the save cuts the file, once Ctrl+C at the notice
// leaves both files as they were. The second run shows that the notice comes before the backup is
// written.
TEST(EndMarkInsideTheCatalogue, IsToldAtTheStartBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::string after;
    std::string second;  // the notice's second row
  };
  std::string sixteen;
  for (int n = 6; n <= 21; ++n) sixteen += CatalogueText(SampleDoor(n));
  const Case cases[] = {
      {"16 lines after it", sixteen, "the 16 lines after it are not shown and a save drops them."},
      {"one line after it", CatalogueText(SampleDoor(6)), "the line after it is not shown and a save drops it."},
      {"only the rest of its line", "", "the rest of that line is not shown and a save drops it."},
  };
  for (const Case& c : cases) {
    const std::string whole = CutCatalogue(c.after);
    {
      TempFolder folder;
      WriteFileBytes("zolma.cfg", whole);
      Bench bench(" " + Answers({"q", ""}));
      EXPECT_EQ(bench.editor.Run(), 0) << c.name;
      EXPECT_EQ(bench.device.KeysLeft(), 0u) << c.name;
      const Screen& notice = bench.device.waits().at(0).screen;
      EXPECT_EQ(RowFrom(notice, 1, 1, 80), "ZOLMA.CFG ends at a Ctrl-Z in line 5;") << c.name;
      EXPECT_EQ(RowFrom(notice, 2, 1, 80), c.second) << c.name;
      EXPECT_EQ(RowFrom(notice, 3, 1, 80), "") << c.name;
      EXPECT_EQ(RowFrom(notice, 4, 1, 80), kGoOnOrLeave) << c.name;
      // The backup is the file as found, every line of it; the save drops
      // what the sysop was told it would.
      EXPECT_EQ(ReadFileBytes("zolma.bak"), whole) << c.name;
      const DoorEntry fifth = DoorFromLine(CatalogueText(SampleDoor(5)).substr(0, 20));
      EXPECT_EQ(ReadFileBytes("zolma.cfg"), SampleCatalogue(4) + CatalogueLine(fifth, fifth.ppePath) + "\r\n")
          << c.name;
    }
    {
      TempFolder folder;
      WriteFileBytes("zolma.cfg", whole);
      WriteFileBytes("zolma.bak", "the previous backup\r\n");
      Bench bench("\x03");
      EXPECT_THROW(bench.editor.Run(), BreakRequested) << c.name;
      EXPECT_EQ(ReadFileBytes("zolma.cfg"), whole) << c.name;
      EXPECT_EQ(ReadFileBytes("zolma.bak"), "the previous backup\r\n") << c.name;
      EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.bak", "zolma.cfg"})) << c.name;
    }
  }
}

TEST(EndMarkInsideTheCatalogue, AMarkThatEndsTheFileIsNotTold) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", SampleCatalogue(3) + "\x1a");
  // The answers start with "q" and no key for a notice, since a mark with nothing behind it drops
  // no line.
  Bench bench(Answers({"q", "n"}));
  EXPECT_EQ(bench.editor.Run(), 0);
  EXPECT_EQ(bench.device.KeysLeft(), 0u);
  EXPECT_EQ(ReadFileBytes("zolma.bak"), SampleCatalogue(3) + "\x1a");
}

}  // namespace
}  // namespace zolma
