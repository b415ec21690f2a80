// The replace and the backup copy against a disk that fails them, on every
// host: the faults come from the test file system in front of the host's.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "files/dos_files.hpp"
#include "files/file_helpers.hpp"
#include "files/run_failure.hpp"
#include "support/temp_folder.hpp"
#include "support/test_file_system.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const std::string kOld = "old\r\n";


// The replace and the copy, each writing bytes over zolma.cfg: the message
// of the failure ("" when none).
struct Writer {
  const char* name;
  std::string (*write)(const std::string& bytes);
  Names names;  // the folder's names afterwards
};
const Writer kWriters[] = {
    {"replace", [](const std::string& bytes) { return FailureOf([&] { ReplaceFile("zolma.cfg", bytes, "saving"); }); },
     {"zolma.cfg"}},
    {"copy",
     [](const std::string& bytes) {
       WriteFileBytes("source.bin", bytes);
       const int code = CopyFileKeepingTime("source.bin", "zolma.cfg", 2048);
       return code == 0 ? std::string() : DosMessageOfNumber(code);
     },
     {"source.bin", "zolma.cfg"}},
};

TEST(FileFaults, AFailedWriteAtAnyPointLeavesTheOldFileWhole) {
  const std::string bytes(20000, 'x');
  struct Fault {
    const char* name;
    int failingWrite;  // 0: none
    long long room;    // negative: any
  };
  // The first write failing, and the disk filling up before the first byte,
  // part way, and at the last one.
  const Fault faults[] = {
      {"first write", 1, -1}, {"no room", 0, 0}, {"one byte", 0, 1}, {"4 KiB", 0, 4096}, {"all but one", 0, 19999}};
  for (const Writer& writer : kWriters) {
    for (const Fault& fault : faults) {
      SCOPED_TRACE(std::string(writer.name) + ": " + fault.name);
      TempFolder folder;
      WriteFileBytes("zolma.cfg", kOld);
      TestFileSystem files;
      files.FailNthWrite(fault.failingWrite);
      files.DiskFullAfterBytes(fault.room);
      EXPECT_EQ(writer.write(bytes), "Disk full");
      EXPECT_EQ(ReadFileBytes("zolma.cfg"), kOld);
      EXPECT_EQ(FolderNames(), writer.names);
    }
  }
}

// A hidden new file's name that another run holds is passed over for the
// next one; when every name is taken the target stays as it was.
TEST(FileFaults, TakenNamesOfTheNewFileArePassedOver) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    TempFolder folder;
    WriteFileBytes("zolma.cfg", kOld);
    {
      TestFileSystem files;
      files.RefuseExclusiveCreates(2);
      EXPECT_EQ(writer.write("new\r\n"), "");
      ASSERT_EQ(files.refusedNames().size(), 2u);
      EXPECT_TRUE(files.refusedNames()[0].starts_with(".zolma.cfg.")) << files.refusedNames()[0];
      EXPECT_TRUE(files.refusedNames()[0].ends_with(".0.tmp")) << files.refusedNames()[0];
      EXPECT_TRUE(files.refusedNames()[1].ends_with(".1.tmp")) << files.refusedNames()[1];
      EXPECT_EQ(ReadFileBytes("zolma.cfg"), "new\r\n");
    }
    TestFileSystem files;
    files.RefuseExclusiveCreates(1000000);
    EXPECT_EQ(writer.write("newer\r\n"), "Path/File access error");
    EXPECT_EQ(files.refusedNames().size(), 1000u);
    EXPECT_EQ(ReadFileBytes("zolma.cfg"), "new\r\n");
  }
}

// What stands under the name is looked at again just before the new file
// takes its place: a folder made there meanwhile is not moved over, and the
// new file goes.
TEST(FileFaults, AFolderThatAppearsWhileTheFileIsWrittenIsNotReplaced) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    TempFolder folder;
    WriteFileBytes("source.bin", "");
    TestFileSystem files;
    files.BeforeRename([] { fs::create_directory("zolma.cfg"); });
    EXPECT_EQ(writer.write("made\r\n"), "Path/File access error");
    EXPECT_TRUE(fs::is_directory("zolma.cfg"));
    EXPECT_EQ(FolderNames(), (Names{"source.bin", "zolma.cfg"}));
  }
}

// A backup that holds the catalogue's bytes and time already (a start after
// a session that saved nothing) is the same file afterwards: not rewritten.
TEST(FileFaults, AnUnchangedBackupIsLeftAlone) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", "doors\r\n");
  fs::last_write_time("zolma.cfg", fs::last_write_time("zolma.cfg") - std::chrono::hours(48));
  ASSERT_EQ(CopyFileKeepingTime("zolma.cfg", "zolma.bak", 2048), 0);
  const std::optional<FileIdentity> backup = ReplaceTargetIdentity("zolma.bak");
  ASSERT_TRUE(backup);
  {
    TestFileSystem files;
    files.FailNthWrite(1);  // a write now would fail the copy
    EXPECT_EQ(CopyFileKeepingTime("zolma.cfg", "zolma.bak", 2048), 0);
  }
  EXPECT_EQ(ReplaceTargetIdentity("zolma.bak"), backup);
  // Other bytes of the same size and time are copied.
  WriteFileBytes("zolma.bak", "DOORS\r\n");
  fs::last_write_time("zolma.bak", fs::last_write_time("zolma.cfg"));
  EXPECT_EQ(CopyFileKeepingTime("zolma.cfg", "zolma.bak", 2048), 0);
  EXPECT_EQ(ReadFileBytes("zolma.bak"), "doors\r\n");
  EXPECT_EQ(FolderNames(), (Names{"zolma.bak", "zolma.cfg"}));
}

}  // namespace
}  // namespace zolma
