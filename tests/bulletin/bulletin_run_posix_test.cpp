// The bulletin run on the real file system: links, rights, a full disk, and
// names kept exactly as typed (trailing blanks, case), which a case-blind
// file system does not do.
#include "bulletin/bulletin_run.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bulletin/bulletin_file.hpp"
#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "console/text_console.hpp"
#include "support/ordinary_user.hpp"
#include "support/scripted_device.hpp"
#include "support/temp_folder.hpp"
#include "support/test_file_system.hpp"
#include "bulletin_run_harness.hpp"

namespace zolma {
namespace {

TEST_F(BulletinRunTest, NamesAreFoundWithoutRegardToCase) {
  WriteFileBytes("zolma.cfg", TextFile({"One", "Two", "Three", "Four"}));
  WriteFileBytes("Usage/001.LST", "12-21-26 1\r\n");
  WriteFileBytes("Usage/002.Lst", "12-21-26 2\r\n");
  std::filesystem::create_directories("Usage/003.lst");
  WriteFileBytes("Usage/real", "12-21-26 4\r\n");
  std::filesystem::create_symlink("real", "Usage/004.lst");
  WriteFileBytes("Gen/BLT9", "old\r\n");

  EXPECT_EQ(Run("usage gen/blt9"), 0);
  const std::vector<std::string> expected = {
      DoorLine("  1", "One", "     12-21-26", "            1"),
      DoorLine("  2", "Two", "     12-21-26", "            2"),
      DoorLine("  3", "Three"),
      DoorLine("  4", "Four", "     12-21-26", "            4"),
  };
  EXPECT_EQ(DoorLines(ReadFileBytes("Gen/BLT9")), expected);
  EXPECT_EQ(FolderNames("Gen"), std::vector<std::string>{"BLT9"});
}

// Each failure ends the run through RunFailure with the DOS message, and an
// existing bulletin stays as it was.
TEST_F(BulletinRunTest, FailuresLeaveTheBulletinUntouched) {
  struct Case {
    const char* what;
    std::function<void(TestFileSystem&)> setUp;
    std::string commandText;
    std::string message;
    std::string bulletin;  // the bulletin the case checks
    std::string file;      // the file the failure names, as the run used it
  };
  const std::string old = "old bulletin\r\n";
  const Case cases[] = {
      {"no catalogue", [](TestFileSystem&) { std::filesystem::remove("zolma.cfg"); }, "PPE BLT9", "File not found", "BLT9", "zolma.cfg"},
      {"empty usage file", [](TestFileSystem&) { WriteFileBytes("PPE/002.lst", ""); }, "ppe BLT9", "Input past end of file", "BLT9",
       "ppe\\002.lst"},
      {"usage file of blanks", [](TestFileSystem&) { WriteFileBytes("PPE/002.lst", std::string(100000, ' ')); }, "PPE\\ BLT9",
       "Input past end of file", "BLT9", "PPE\\002.lst"},
      {"bulletin folder missing", [](TestFileSystem&) {}, "PPE NOWHERE/BLT9", "Path not found", "BLT9", "NOWHERE/BLT9"},
      {"read-only bulletin", [](TestFileSystem&) { chmod("BLT9", 0444); }, "PPE BLT9", "Path/File access error", "BLT9", "BLT9"},
      {"bulletin is a folder", [](TestFileSystem&) { std::filesystem::create_directories("GEN/BLT9"); }, "PPE GEN/BLT9",
       "Path/File access error", "BLT9", "GEN/BLT9"},
      {"disk full while writing", [](TestFileSystem& files) { files.FailNthWrite(1); }, "PPE BLT9", "Disk full", "BLT9", "BLT9"},
  };
  for (const Case& c : cases) {
    TempFolder caseFolder;
    WriteFileBytes("zolma.cfg", TextFile({"One", "Two"}));
    WriteFileBytes("PPE/001.lst", "12-21-26 1\r\n");
    WriteFileBytes("BLT9", old);
    TestFileSystem files;
    c.setUp(files);
    ForgetFolderIndex();
    const std::vector<std::string> before = FolderNames();
    ScriptedDevice caseDevice;
    TextConsole caseConsole(caseDevice);
    try {
      BulletinRun(caseConsole, c.commandText).Run();
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.message(), c.message) << c.what;
      EXPECT_EQ(failure.files(), std::vector<std::string>{c.file}) << c.what;
    }
    EXPECT_EQ(ReadFileBytes(c.bulletin), old) << c.what;
    EXPECT_EQ(FolderNames(), before) << c.what;
  }
}

// Read rights do not bind the superuser, so as root the run is tried in a
// child that has become nobody.
TEST_F(BulletinRunTest, UnreadableUsageFileIsPermissionDenied) {
  ZOLMA_RUN_AS_ORDINARY_USER();
  WriteFileBytes("zolma.cfg", TextFile({"One"}));
  WriteFileBytes("PPE/001.lst", "12-21-26 1\r\n");
  chmod("PPE/001.lst", 0);
  try {
    Run("PPE BLT9");
    ADD_FAILURE() << "the run went on";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), "Permission denied");
  }
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"PPE", "zolma.cfg"}));
}

TEST_F(BulletinRunTest, NewBulletinTakesTheNameAsTyped) {
  WriteFileBytes("zolma.cfg", TextFile({"One"}));
  EXPECT_EQ(Run("PPE Door Bulletin.txt  "), 0);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Door Bulletin.txt  ", "zolma.cfg"}));
}

}  // namespace
}  // namespace zolma
