// Every way the programs write a file, with the n-th write to the disk
// failing, for every n up to the first that the write no longer reaches: the
// old file stays whole, no stray file stays, the editor shows why and asks
// again, the bulletin generator ends with the failure, and once the writes
// get through the new file is whole.

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "bulletin/bulletin_run.hpp"
#include "bulletin/usage_file.hpp"
#include "catalogue/door_table.hpp"
#include "files/dos_files.hpp"
#include "files/file_helpers.hpp"
#include "files/run_failure.hpp"
#include "editor/editor_harness.hpp"
#include "support/scripted_device.hpp"
#include "support/temp_folder.hpp"
#include "support/test_file_system.hpp"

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
  TestFileSystem files;
  int prompts = 0;
  device.onWait = [&](const ScriptedDevice::Frame& frame) {
    if (!AtSavePrompt(frame)) return;
    if (++prompts == 1) {
      files.FailNthWrite(n);
    } else if (prompts == 2) {
      outcome.failed = true;
      outcome.message = RowFrom(frame.screen, kFailureRow, kPromptColumn);
      outcome.bytesThen = ReadFileBytes("zolma.cfg");
      outcome.namesThen = FolderNames();
    }
  };
  outcome.status = editor.Run();
  return outcome;
}


// One way of writing, tried in a fresh folder with the n-th write failing.
struct Writing {
  std::string_view name;
  // Makes the files, fails the n-th write from where it matters, writes, and
  // checks the folder: true once the writing got through.
  std::function<bool(int n)> attempt;
  int leastFailures = 1;  // writes that fail before it gets through, at the least
};

using Names = std::vector<std::string>;


std::string Lines(int count, std::string_view what) {
  std::string bytes;
  for (int n = 0; n < count; ++n) bytes += std::string(what) + " " + std::to_string(n) + "\r\n";
  return bytes;
}

// A file goes out in one write: the n-th place to fail at is a disk that
// fills up after n - 1 pieces of 4 KiB of it.
long long DiskPlace(int n) { return (n - 1) * 4096LL; }

bool ReplaceAttempt(int n) {
  TempFolder folder;
  const std::string old = "old catalogue\r\n";
  const std::string fresh = Lines(3000, "line");
  WriteFileBytes("zolma.cfg", old);
  TestFileSystem files;
  files.DiskFullAfterBytes(DiskPlace(n));
  const std::string message = FailureOf([&] { ReplaceFile("zolma.cfg", fresh, "test"); });
  EXPECT_EQ(FolderNames(), Names{"zolma.cfg"});
  if (message.empty()) {
    EXPECT_EQ(ReadFileBytes("zolma.cfg"), fresh);
    return true;
  }
  EXPECT_EQ(message, "Disk full");
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), old);
  return false;
}

bool DoorTableAttempt(int n) {
  TempFolder folder;
  const std::string old = testing::SampleCatalogue(150);
  WriteFileBytes("zolma.cfg", old);
  DoorTable table;
  LoadDoorTable(table);
  table[1].description = "deleted";
  TestFileSystem files;
  files.DiskFullAfterBytes(DiskPlace(n));
  const std::string message = FailureOf([&] { SaveDoorTable(table); });
  EXPECT_EQ(FolderNames(), Names{"zolma.cfg"});
  if (message.empty()) {
    EXPECT_EQ(ReadFileBytes("zolma.cfg"), old.substr(82)) << "the deleted door left out";
    return true;
  }
  EXPECT_EQ(message, "Disk full");
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), old);
  return false;
}

// The backup is made beside the old one: a disk that fills up part way
// leaves the old backup whole and no piece of the new one.
bool BackupAttempt(int n) {
  TempFolder folder;
  std::string bytes(5000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  WriteFileBytes("zolma.cfg", bytes);
  WriteFileBytes("zolma.bak", "the previous backup");
  TestFileSystem files;
  files.FailNthWrite(n);
  int code = 0;
  const int result = CopyFile("zolma.cfg", "zolma.bak", code);
  EXPECT_EQ(FolderNames(), (Names{"zolma.bak", "zolma.cfg"}));
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), bytes);
  if (result == 0) {
    EXPECT_EQ(ReadFileBytes("zolma.bak"), bytes);
    return true;
  }
  EXPECT_EQ(result, 39) << "disk full";
  EXPECT_EQ(ReadFileBytes("zolma.bak"), "the previous backup");
  return false;
}

bool EditorSaveAttempt(int n, std::string_view answerAgain) {
  TempFolder folder;
  const std::string old = OldCatalogue();
  const std::string saved = testing::SampleCatalogue(120);
  const Names names = {"zolma.bak", "zolma.cfg"};
  WriteFileBytes("zolma.cfg", old);
  const SaveOutcome outcome = SaveFailingAt(n, answerAgain);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(FolderNames(), names);
  if (!outcome.failed) {
    EXPECT_EQ(ReadFileBytes("zolma.cfg"), saved);
    return true;
  }
  EXPECT_EQ(outcome.message, "ZOLMA.CFG was not saved: Disk full");
  EXPECT_EQ(outcome.bytesThen, old);
  EXPECT_EQ(outcome.namesThen, (Names{".zolma.lck", "zolma.bak", "zolma.cfg"}));
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), answerAgain.empty() ? saved : old);
  return false;
}

std::string OlderCatalogue() {
  std::string older;
  for (int n = 1; n <= 150; ++n) {
    older += testing::Padded("Older door " + std::to_string(n), kDescriptionWidth) + ",1, ,*,   OLD" +
             std::to_string(n % 10) + "\r\n";
  }
  return older;
}

// An older catalogue at start-up: the backup's writes come first, then the
// conversion's. A failed backup converts nothing and leaves the previous
// backup whole; a failed conversion ends the run with the old catalogue whole.
bool OlderLayoutAttempt(int n, int& backupFailures, int& conversionFailures) {
  TempFolder folder;
  const std::string older = OlderCatalogue();
  WriteFileBytes("zolma.cfg", older);
  WriteFileBytes("zolma.bak", "the previous backup\r\n");
  ScriptedDevice device(testing::Answers({"", "Q", "n"}));
  TextConsole console(device);
  DoorEditor editor(console);
  TestFileSystem files;
  files.FailNthWrite(n);
  std::string failure;
  try {
    EXPECT_EQ(editor.Run(), 0);
  } catch (const RunFailure& error) {
    failure = error.message();
  }
  EXPECT_EQ(FolderNames(), (Names{"zolma.bak", "zolma.cfg"}));
  const std::string now = ReadFileBytes("zolma.cfg");
  if (testing::RowFrom(console.screen(), 2, 1, 80) ==
      "The backup ZOLMA.BAK could not be made; nothing was converted") {
    ++backupFailures;
    EXPECT_EQ(now, older);
    EXPECT_EQ(ReadFileBytes("zolma.bak"), "the previous backup\r\n");
    return false;
  }
  if (!failure.empty()) {
    ++conversionFailures;
    EXPECT_EQ(failure, "Disk full");
    EXPECT_EQ(now, older);
    EXPECT_EQ(ReadFileBytes("zolma.bak"), older);
    return false;
  }
  EXPECT_EQ(ReadFileBytes("zolma.bak"), older);
  EXPECT_EQ(now.size(), 150u * 82u);
  return true;
}

// A board of many doors, some with usage files, so that the disk can fill up
// at several places of the bulletin.
void MakeBoard(int doors) {
  std::string catalogue;
  for (int n = 1; n <= doors; ++n) catalogue += testing::CatalogueText(testing::SampleDoor(n));
  WriteFileBytes("zolma.cfg", catalogue);
  for (int n = 1; n <= doors; n += 3) {
    WriteFileBytes(StatsFileName("PPE/", n), "01-15-96 " + std::to_string(n) + "\r\n");
  }
}

constexpr int kBoardDoors = 300;
constexpr std::string_view kOldBulletin = "the bulletin of the day before\r\n";

// The bulletin of the board when no write fails.
const std::string& WholeBulletin() {
  static const std::string whole = [] {
    TempFolder folder;
    MakeBoard(kBoardDoors);
    ScriptedDevice device;
    TextConsole console(device);
    EXPECT_EQ(BulletinRun(console, "PPE BLT").Run(), 0);
    return ReadFileBytes("BLT");
  }();
  return whole;
}

bool BulletinAttempt(int n, bool oldBulletin) {
  const std::string& whole = WholeBulletin();
  TempFolder folder;
  MakeBoard(kBoardDoors);
  if (oldBulletin) WriteFileBytes("BLT", kOldBulletin);
  const Names namesBefore = FolderNames();
  ScriptedDevice device;
  TextConsole console(device);
  BulletinRun run(console, "PPE BLT");
  TestFileSystem files;
  files.DiskFullAfterBytes(DiskPlace(n));
  try {
    EXPECT_EQ(run.Run(), 0);
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), "Disk full");
    EXPECT_EQ(failure.place(), "WriteBulletin");
    EXPECT_EQ(FolderNames(), namesBefore);
    if (oldBulletin) {
      EXPECT_EQ(ReadFileBytes("BLT"), kOldBulletin);
    }
    return false;
  }
  EXPECT_EQ(ReadFileBytes("BLT"), whole);
  EXPECT_EQ(FolderNames(), (Names{"BLT", "PPE", "zolma.cfg"}));
  return true;
}

TEST(WriteFailure, EveryWriteFailingInTurn) {
  int backupFailures = 0;
  int conversionFailures = 0;
  const Writing writings[] = {
      {"a file replaced", ReplaceAttempt, 2},
      {"the door table saved", DoorTableAttempt, 2},
      {"the backup copied", BackupAttempt, 3},
      {"the editor's save, then yes again", [](int n) { return EditorSaveAttempt(n, ""); }},
      {"the editor's save, then no", [](int n) { return EditorSaveAttempt(n, "n"); }},
      {"an older catalogue backed up and converted",
       [&](int n) { return OlderLayoutAttempt(n, backupFailures, conversionFailures); }, 2},
      {"the bulletin over an old one", [](int n) { return BulletinAttempt(n, true); }, 2},
      {"the bulletin without one", [](int n) { return BulletinAttempt(n, false); }, 2},
  };
  for (const Writing& writing : writings) {
    SCOPED_TRACE(writing.name);
    int n = 1;
    for (; n < kWriteLimit; ++n) {
      SCOPED_TRACE("write " + std::to_string(n));
      if (writing.attempt(n)) break;
    }
    EXPECT_LT(n, kWriteLimit) << "the writes never got through";
    EXPECT_GE(n - 1, writing.leastFailures) << "the seam never made enough writes fail";
    std::cout << writing.name << ": " << n - 1 << " writes failed\n";
  }
  EXPECT_GT(backupFailures, 0) << "no backup of an older catalogue failed";
  EXPECT_GT(conversionFailures, 0) << "no conversion failed";
}

}  // namespace
}  // namespace zolma
