// The Windows half of the file services, on the system's own calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "support/temp_folder.hpp"
#include "support/test_file_system.hpp"

// After our headers: windows.h names its own call ReplaceFile.
#include <windows.h>
#undef ReplaceFile

namespace zolma {
namespace {

namespace fs = std::filesystem;


// Pins down how the file services behave on a real Windows file system: names match in either
// letter case, failures come back as DOS messages and numbers, and a refused replace leaves the
// old bytes in place. Tests that touch the disk make a TempFolder first and then work with
// relative names. FailureOf runs an action and yields the failure's message to compare, while
// reads and folder listings afterwards show what reached the disk. The last test needs no files,
// since it feeds Windows error codes straight to DosMessage and DosErrorNumber.
TEST(WindowsFiles, NamesAreFoundWithoutRegardToCase) {
  TempFolder folder;
  WriteFileBytes("ZOLMA.CFG", "one\r\ntwo\r\n");
  WriteFileBytes("PPE/001.LST", "x\r\n");
  EXPECT_EQ(ReadTextLines("zolma.cfg", "reading"), (std::vector<std::string>{"one", "two"}));
  EXPECT_FALSE(FindOrdinaryFile("Zolma.Cfg").empty());
  EXPECT_TRUE(NameExists("ppe"));
  EXPECT_TRUE(FindOrdinaryFile("PPE").empty()) << "a folder is no file";
  // The folder and the name inside it are passed apart, and both must match in either case: the
  // file was made as PPE/001.LST.
  EXPECT_TRUE(InputFile::OpenOrdinaryIn(HostPath("ppe"), "001.lst", "reading", "ppe\\001.lst"));
  EXPECT_FALSE(InputFile::OpenOrdinaryIn(HostPath("ppe"), "002.lst", "reading", "ppe\\002.lst"));
  EXPECT_FALSE(InputFile::OpenOrdinaryIn(HostPath("nowhere"), "001.lst", "reading", "nowhere\\001.lst"));
  EXPECT_FALSE(InputFile::OpenOrdinaryIn(HostPath("."), "ppe", "reading", "ppe")) << "a folder is no file";
  InputFile upper("zolma.cfg", "reading");
  // Two spellings of one file must give one identity, which shows that the replace target is the
  // file already open. A missing target has no identity at all.
  EXPECT_EQ(ReplaceTargetIdentity("ZOLMA.CFG"), upper.Identity());
  EXPECT_NE(ReplaceTargetIdentity("ppe\\001.lst"), upper.Identity());
  EXPECT_FALSE(ReplaceTargetIdentity("missing.cfg"));
  EXPECT_EQ(HostPath("PPE/001.LST"), "PPE\\001.LST");
}

TEST(WindowsFiles, OpeningReportsTheDosMessage) {
  TempFolder folder;
  fs::create_directory("Folder");
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"missing.cfg", "File not found"},
      {"nowhere\\zolma.cfg", "Path not found"},
      {"Folder", "Path/File access error"},
      {"", "Bad file name"},
  };
  for (const Case& c : cases) {
    // InputFile opens in its constructor, so building one inside the lambda is the whole attempt.
    // The name is printed because two cases can share a message.
    EXPECT_EQ(FailureOf([&] { InputFile file(c.name, "reading"); }), c.message) << c.name;
  }
}

TEST(WindowsFiles, ReplaceWritesTheNewBytesAndLeavesNothingBeside) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", "old\r\n");
  ReplaceFile("ZOLMA.CFG", "new\r\n", "saving");
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), "new\r\n");
  // The replace was asked for in capitals, yet the entry keeps its lower-case spelling. Comparing
  // the full list also shows that no temporary file stayed behind.
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.cfg"}));
  ReplaceFile("blt9", "made\r\n", "writing");
  EXPECT_EQ(ReadFileBytes("blt9"), "made\r\n");
}

// Only a missing name or an ordinary file is replaced; a file marked
// read-only is kept, as on DOS; a file another program holds open without
// sharing stays as it was.
TEST(WindowsFiles, ReplaceRefusesWhatItMustNotReplace) {
  TempFolder folder;
  fs::create_directory("Folder");
  WriteFileBytes("locked.cfg", "old\r\n");
  WriteFileBytes("readonly.cfg", "old\r\n");
  SetFileAttributesW(L"readonly.cfg", FILE_ATTRIBUTE_READONLY);
  // Share mode 0 makes every later open of the file for reading or writing fail with a sharing
  // violation until the holder is closed. Without a valid handle the locked case would prove
  // nothing, hence the assertion.
  HANDLE holder = CreateFileW(L"locked.cfg", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"Folder", "Path/File access error"},
      {"readonly.cfg", "Path/File access error"},
      {"locked.cfg", "Path/File access error"},
      {"nowhere\\zolma.cfg", "Path not found"},
      {"", "Bad file name"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureOf([&] { ReplaceFile(c.name, "new\r\n", "saving"); }), c.message) << c.name;
  }
  // The same sharing violation reads differently by purpose: "Permission denied" when opening to
  // read, "Path/File access error" when replacing.
  EXPECT_EQ(FailureOf([&] { InputFile file("locked.cfg", "reading"); }), "Permission denied");
  // The holder must go before the bytes are checked, or ReadFileBytes would be shut out of
  // locked.cfg too.
  CloseHandle(holder);
  // Windows refuses by default to delete a read-only file, so the mark is taken off before the
  // folder is cleared away.
  SetFileAttributesW(L"readonly.cfg", FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFileBytes("readonly.cfg"), "old\r\n");
  EXPECT_EQ(ReadFileBytes("locked.cfg"), "old\r\n");
  // The capital F sorts before the lower-case names. No extra entry means the refused replaces
  // left no temporary file either.
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Folder", "locked.cfg", "readonly.cfg"}));
}

// What a killed run left beside the catalogue goes; what a running one
// (this one) is writing stays, and so does anything else of a like name.
TEST(WindowsFiles, LeftoversOfEndedRunsAreRemoved) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", "old\r\n");
  const std::string mine = ".zolma.cfg." + std::to_string(GetCurrentProcessId()) + ".0.tmp";
  // Process ids are multiples of four on Windows: 4294967293 never runs.
  const std::vector<std::string> gone = {".zolma.cfg.4294967.0.tmp", ".zolma.cfg.999999997.3.tmp"};
  // Each name fails one condition for removal: the first carries the id of this running process,
  // the second has no number for an id, the third ends in .bak, and the last lacks the leading
  // dot.
  const std::vector<std::string> kept = {mine, ".zolma.cfg.x.0.tmp", ".zolma.cfg.12.0.bak", "zolma.cfg.4294967.0.tmp"};
  for (const std::string& name : gone) WriteFileBytes(name, "part");
  for (const std::string& name : kept) WriteFileBytes(name, "part");
  // Given in capitals while the leftovers are in lower case, so the match must ignore case here as
  // well.
  RemoveLeftoverTemporaries("ZOLMA.CFG");
  std::vector<std::string> expected = kept;
  expected.push_back("zolma.cfg");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderNames(), expected);
}

TEST(WindowsFiles, FolderProblemsAreNamed) {
  TempFolder folder;
  fs::create_directory("PPE");
  WriteFileBytes("zolma.cfg", "");
  EXPECT_EQ(FolderProblem("ppe"), "");
  // An empty result means no problem, and an empty folder name counts as none.
  EXPECT_EQ(FolderProblem(""), "");
  EXPECT_EQ(FolderProblem("nowhere"), "not found");
  EXPECT_EQ(FolderProblem("zolma.cfg"), "is not a folder");
}

TEST(WindowsFiles, FailuresNameTheFileAsGiven) {
  TempFolder folder;
  try {
    InputFile file("Missing.Cfg", "reading");
    // Reached only if the constructor did not throw; without this line a missing failure would
    // pass unnoticed.
    ADD_FAILURE() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.files(), std::vector<std::string>{"Missing.Cfg"});
  }
}

TEST(WindowsFiles, TheCopyIsExactAndKeepsTheTime) {
  TempFolder folder;
  // 5000 letters, one Ctrl+Z and four more letters make 5005 bytes. A copy that took Ctrl+Z for
  // the end of the text, as DOS programs do, would lose "tail".
  const std::string bytes = std::string(5000, 'a') + "\x1A" + "tail";
  WriteFileBytes("zolma.cfg", bytes);
  // Two days back, so that a copy stamped with the current time cannot match by chance.
  const auto time = fs::last_write_time("zolma.cfg") - std::chrono::hours(48);
  fs::last_write_time("zolma.cfg", time);
  EXPECT_EQ(CopyFileKeepingTime("zolma.cfg", "ZOLMA.BAK", 2048), 0);
  EXPECT_EQ(ReadFileBytes("zolma.bak"), bytes);
  EXPECT_EQ(fs::last_write_time("zolma.bak"), time);
  // The two names differ only in case and so mean one file; 32 is the number a sharing violation
  // has in the table below.
  EXPECT_EQ(CopyFileKeepingTime("zolma.cfg", "Zolma.Cfg", 2048), 32) << "a file is not copied onto itself";
  EXPECT_EQ(CopyFileKeepingTime("missing.cfg", "zolma.bak", 2048), 2);
  EXPECT_EQ(CopyFileKeepingTime("zolma.cfg", "nowhere\\zolma.bak", 2048), 3);
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), bytes);
}

TEST(WindowsFiles, ErrorCodesHaveTheirDosMessagesAndNumbers) {
  struct Case {
    // A Windows code, which need not equal the DOS number expected for it: ERROR_DISK_FULL is 112
    // but maps to 39, and ERROR_INVALID_NAME is 123 but maps to 3.
    DWORD error;
    // Picks between two messages for one code: ERROR_FILE_NOT_FOUND is "File not found" when
    // opening, but "Path not found" when creating, where a missing file is no obstacle.
    bool creating;
    const char* message;
    int number;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, false, "File not found", 2},
      {ERROR_FILE_NOT_FOUND, true, "Path not found", 2},
      {ERROR_PATH_NOT_FOUND, false, "Path not found", 3},
      {ERROR_TOO_MANY_OPEN_FILES, false, "Too many files", 4},
      {ERROR_ACCESS_DENIED, false, "Permission denied", 5},
      {ERROR_ACCESS_DENIED, true, "Path/File access error", 5},
      {ERROR_SHARING_VIOLATION, false, "Permission denied", 32},
      {ERROR_SHARING_VIOLATION, true, "Path/File access error", 32},
      {ERROR_WRITE_PROTECT, true, "Path/File access error", 19},
      {ERROR_NOT_READY, false, "Disk not ready", 21},
      {ERROR_GEN_FAILURE, false, "Device I/O error", 31},
      {ERROR_DISK_FULL, true, "Disk full", 39},
      {ERROR_HANDLE_DISK_FULL, true, "Disk full", 39},
      {ERROR_INVALID_NAME, false, "Bad file name", 3},
      {ERROR_DIRECTORY, false, "Path/File access error", 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosMessage(static_cast<int>(c.error), c.creating), c.message) << c.error;
    // The number takes no creating flag: access denied is 5 in both of its rows.
    EXPECT_EQ(DosErrorNumber(static_cast<int>(c.error)), c.number) << c.error;
  }
}

}  // namespace
}  // namespace zolma
