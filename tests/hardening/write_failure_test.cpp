// The editor's save and the bulletin's write with the n-th write to the disk
// failing, for every n up to the first that the write no longer reaches: the
// old file stays whole, no stray file stays, the editor shows why and asks
// again, the bulletin generator ends with the failure.

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "bulletin/bulletin_run.hpp"
#include "bulletin/usage_file.hpp"
#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "editor/editor_harness.hpp"
#include "support/scripted_device.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

using testing::Cells;
using testing::RowFrom;

constexpr std::string_view kSavePrompt = "Do you wish to save this session (Y/n) ";
constexpr int kPromptRow = 10;
constexpr int kPromptColumn = 5;
constexpr int kAnswerColumn = kPromptColumn + static_cast<int>(kSavePrompt.size()) + 2;
constexpr int kFailureRow = 12;
// Far more writes than any of these files takes; reaching it means the seam
// never let a save through.
constexpr int kWriteLimit = 1000;

// Calls the hook with the screen on show each time the program waits for a key.
class HookedDevice : public ScriptedDevice {
 public:
  using ScriptedDevice::ScriptedDevice;
  std::function<void(const Frame&)> onWait;
  std::optional<Key> ReadKey() override {
    if (onWait && !frames().empty()) onWait(frames().back());
    return ScriptedDevice::ReadKey();
  }
};

bool AtSavePrompt(const ScriptedDevice::Frame& frame) {
  return Cells(frame.screen, kPromptRow, kPromptColumn, kAnswerColumn - 3) == kSavePrompt &&
         frame.cursor.row == kPromptRow && frame.cursor.column == kAnswerColumn;
}

// More doors than one piece of a write holds, and a door that the save leaves out.
std::string OldCatalogue() {
  return testing::SampleCatalogue(120) +
         testing::CatalogueText(testing::MakeDoor("Recover deleted files", "", "3", false, " ", "UNDEL"));
}

struct SaveOutcome {
  bool failed = false;          // the prompt came again after a failed save
  std::string message;          // row 12 when it came again
  std::string bytesThen;        // zolma.cfg when it came again
  std::vector<std::string> namesThen;
  int status = -1;
};

// One session: Q at the command bar, yes at the save prompt, then the
// answer given when the prompt comes again.
SaveOutcome SaveFailingAt(int n, std::string_view answerAgain) {
  HookedDevice device("Q\n\n" + std::string(answerAgain) + "\n");
  TextConsole console(device);
  DoorEditor editor(console);
  SaveOutcome outcome;
  int prompts = 0;
  device.onWait = [&](const ScriptedDevice::Frame& frame) {
    if (!AtSavePrompt(frame)) return;
    if (++prompts == 1) {
      FailNthWriteForTests(n);
    } else if (prompts == 2) {
      outcome.failed = true;
      outcome.message = RowFrom(frame.screen, kFailureRow, kPromptColumn);
      outcome.bytesThen = ReadFileBytes("zolma.cfg");
      outcome.namesThen = FolderNames();
    }
  };
  outcome.status = editor.Run();
  FailNthWriteForTests(0);
  return outcome;
}

TEST(WriteFailure, EditorSaveFailingAtEveryWrite) {
  struct Case {
    std::string_view answerAgain;
    bool savedAtLast;
  };
  const Case cases[] = {{"", true}, {"n", false}};
  const std::vector<std::string> names = {"zolma.bak", "zolma.cfg"};
  int writesFailed = 0;
  for (const Case& c : cases) {
    int n = 1;
    for (; n < kWriteLimit; ++n) {
      SCOPED_TRACE("write " + std::to_string(n) + ", then \"" + std::string(c.answerAgain) + "\"");
      TempFolder folder;
      const std::string old = OldCatalogue();
      WriteFileBytes("zolma.cfg", old);
      const std::string saved = testing::SampleCatalogue(120);
      const SaveOutcome outcome = SaveFailingAt(n, c.answerAgain);
      EXPECT_EQ(outcome.status, 0);
      if (!outcome.failed) {
        EXPECT_EQ(ReadFileBytes("zolma.cfg"), saved);
        break;
      }
      ++writesFailed;
      EXPECT_EQ(outcome.message, "ZOLMA.CFG was not saved: Disk full");
      EXPECT_EQ(outcome.bytesThen, old);
      EXPECT_EQ(outcome.namesThen, names);
      EXPECT_EQ(ReadFileBytes("zolma.cfg"), c.savedAtLast ? saved : old);
      EXPECT_EQ(FolderNames(), names);
    }
    EXPECT_GT(n, 1) << "the seam never made a save fail";
    EXPECT_LT(n, kWriteLimit);
  }
  std::cout << "editor save: " << writesFailed << " writes failed\n";
}

// An older catalogue at start-up: the backup's writes come first, then the
// conversion's. A failed backup converts nothing and leaves the previous
// backup whole; a failed conversion ends the run with the old catalogue whole.
TEST(WriteFailure, OlderLayoutBackupAndConversionFailingAtEveryWrite) {
  std::string older;
  for (int n = 1; n <= 150; ++n) {
    older += testing::Padded("Older door " + std::to_string(n), kDescriptionWidth) + ",1, ,*,   OLD" +
             std::to_string(n % 10) + "\r\n";
  }
  int backupFailures = 0;
  int conversionFailures = 0;
  int n = 1;
  for (; n < kWriteLimit; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    TempFolder folder;
    WriteFileBytes("zolma.cfg", older);
    WriteFileBytes("zolma.bak", "the previous backup\r\n");
    ScriptedDevice device(testing::Answers({"", "Q", "n"}));
    TextConsole console(device);
    DoorEditor editor(console);
    FailNthWriteForTests(n);
    std::string failure;
    try {
      EXPECT_EQ(editor.Run(), 0);
    } catch (const RunFailure& error) {
      failure = error.message();
    }
    FailNthWriteForTests(0);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.bak", "zolma.cfg"}));
    const std::string now = ReadFileBytes("zolma.cfg");
    if (testing::RowFrom(console.screen(), 2, 1, 80) ==
        "The backup ZOLMA.BAK could not be made; nothing was converted") {
      ++backupFailures;
      EXPECT_EQ(now, older);
      EXPECT_EQ(ReadFileBytes("zolma.bak"), "the previous backup\r\n");
    } else if (!failure.empty()) {
      ++conversionFailures;
      EXPECT_EQ(failure, "Disk full");
      EXPECT_EQ(now, older);
      EXPECT_EQ(ReadFileBytes("zolma.bak"), older);
    } else {
      EXPECT_EQ(ReadFileBytes("zolma.bak"), older);
      EXPECT_EQ(now.size(), 150u * 82u);
      break;
    }
  }
  EXPECT_GT(backupFailures, 0);
  EXPECT_GT(conversionFailures, 0);
  EXPECT_LT(n, kWriteLimit);
  std::cout << "older layout: " << backupFailures << " backup and " << conversionFailures
            << " conversion writes failed\n";
}

// A board of many doors, some with usage files, so that the bulletin takes
// several pieces to write.
void MakeBoard(int doors) {
  std::string catalogue;
  for (int n = 1; n <= doors; ++n) catalogue += testing::CatalogueText(testing::SampleDoor(n));
  WriteFileBytes("zolma.cfg", catalogue);
  for (int n = 1; n <= doors; n += 3) {
    WriteFileBytes(StatsFileName("PPE/", n), "01-15-96 " + std::to_string(n) + "\r\n");
  }
}

TEST(WriteFailure, BulletinWriteFailingAtEveryWrite) {
  struct Case {
    std::string_view name;
    bool oldBulletin;
  };
  const Case cases[] = {{"over an old bulletin", true}, {"without one", false}};
  constexpr std::string_view kOld = "the bulletin of the day before\r\n";
  constexpr int kDoors = 300;
  int writesFailed = 0;
  for (const Case& c : cases) {
    std::string whole;
    {
      TempFolder folder;
      MakeBoard(kDoors);
      ScriptedDevice device;
      TextConsole console(device);
      ASSERT_EQ(BulletinRun(console, "PPE BLT").Run(), 0);
      whole = ReadFileBytes("BLT");
    }
    int n = 1;
    for (; n < kWriteLimit; ++n) {
      SCOPED_TRACE(std::string(c.name) + ", write " + std::to_string(n));
      TempFolder folder;
      MakeBoard(kDoors);
      if (c.oldBulletin) WriteFileBytes("BLT", kOld);
      const std::vector<std::string> namesBefore = FolderNames();
      ScriptedDevice device;
      TextConsole console(device);
      BulletinRun run(console, "PPE BLT");
      FailNthWriteForTests(n);
      bool failed = false;
      try {
        EXPECT_EQ(run.Run(), 0);
      } catch (const RunFailure& failure) {
        failed = true;
        EXPECT_EQ(failure.message(), "Disk full");
        EXPECT_EQ(failure.place(), "WriteBulletin");
      }
      FailNthWriteForTests(0);
      if (!failed) {
        EXPECT_EQ(ReadFileBytes("BLT"), whole);
        EXPECT_EQ(FolderNames(), (std::vector<std::string>{"BLT", "PPE", "zolma.cfg"}));
        break;
      }
      ++writesFailed;
      EXPECT_EQ(FolderNames(), namesBefore);
      if (c.oldBulletin) {
        EXPECT_EQ(ReadFileBytes("BLT"), kOld);
      }
    }
    EXPECT_GT(n, 2) << "the bulletin took one write only";
    EXPECT_LT(n, kWriteLimit);
  }
  std::cout << "bulletin write: " << writesFailed << " writes failed\n";
}

}  // namespace
}  // namespace zolma
