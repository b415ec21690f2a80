// The replace and the backup copy against a disk that fails them, on every
// host: the faults come from the test file system in front of the host's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "files/dos_files.hpp"
#include "files/file_system.hpp"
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

// The files a run read are refused on the very file the replace would rename
// over: one of them plain under the name, or renamed there while the new file
// was written.
TEST(FileFaults, AFileTheRunReadIsNeverReplaced) {
  struct Case {
    const char* name;
    bool swapped;  // renamed into the name's place just before the rename
  };
  for (const Case c : {Case{"under the name", false}, Case{"swapped in at the rename", true}}) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFileBytes("zolma.cfg", "doors\r\n");
    if (!c.swapped) fs::rename("zolma.cfg", "blt9");
    const std::string read = c.swapped ? "zolma.cfg" : "blt9";
    WriteFileBytes("other.cfg", "");
    const FilesRead kept = {{*ReplaceTargetIdentity("other.cfg"), *ReplaceTargetIdentity(read)},
                            [](std::size_t i) { return std::string(i == 0 ? "other.cfg" : "zolma.cfg"); }};
    TestFileSystem files;
    if (c.swapped) files.BeforeRename([] { fs::rename("zolma.cfg", "blt9"); });
    try {
      ReplaceFile("blt9", "bulletin\r\n", "WriteBulletin", kept);
      ADD_FAILURE() << "replaced";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.message(), "Path/File access error");
      EXPECT_EQ(failure.place(), "WriteBulletin (a file this run reads)");
      EXPECT_EQ(failure.files(), (Names{"blt9", "zolma.cfg"}));
    }
    EXPECT_EQ(ReadFileBytes("blt9"), "doors\r\n");
    EXPECT_EQ(FolderNames(), (Names{"blt9", "other.cfg"}));
  }
  // The copy is not made over its source renamed into the backup's place.
  TempFolder folder;
  WriteFileBytes("zolma.cfg", "doors\r\n");
  TestFileSystem files;
  files.BeforeRename([] { fs::rename("zolma.cfg", "zolma.bak"); });
  EXPECT_EQ(CopyFileKeepingTime("zolma.cfg", "zolma.bak", 2048), 32);
  EXPECT_EQ(ReadFileBytes("zolma.bak"), "doors\r\n");
  EXPECT_EQ(FolderNames(), (Names{"zolma.bak"}));
}

// A name that ends in a separator names a folder: no file is written under
// the folder's name, whether the folder is there or not.
TEST(FileFaults, ANameEndingInASeparatorIsNoFileToWrite) {
  for (const char* name : {"GEN\\", "GEN/", "PPE\\GEN\\"}) {
    for (bool folderThere : {false, true}) {
      SCOPED_TRACE(std::string(name) + (folderThere ? " with GEN" : " without GEN"));
      TempFolder folder;
      WriteFileBytes("zolma.cfg", "doors\r\n");
      if (folderThere) fs::create_directory("GEN");
      const Names before = FolderNames();
      EXPECT_EQ(FailureOf([&] { ReplaceFile(name, "bulletin\r\n", "WriteBulletin"); }), "Path not found");
      EXPECT_EQ(CopyFileKeepingTime("zolma.cfg", name, 2048), 3);
      EXPECT_FALSE(ReplaceTargetIdentity(name));
      RemoveLeftoverTemporaries(name);
      EXPECT_EQ(FolderNames(), before);
    }
  }
}

// A new file is held from its creation until it is renamed, so that a sweep
// of leftovers leaves it, whatever process id its name carries (a run in
// another process namespace); once nobody holds it, it goes.
TEST(FileFaults, TheSweepLeavesANewFileThatIsHeld) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", "doors\r\n");
  // No process has an id this high, on either host.
  const std::string leftover = ".zolma.cfg.4194305.0.tmp";
  FileSystem& host = HostFileSystem();
  HostHandle held = kNoHandle;
  ASSERT_FALSE(host.CreateNew(leftover, nullptr, held));
  std::size_t written = 0;
  ASSERT_FALSE(host.Write(held, "part", 4, written));
  RemoveLeftoverTemporaries("zolma.cfg");
  EXPECT_EQ(FolderNames(), (Names{leftover, "zolma.cfg"}));
  // Another writer of the same name finds it taken.
  HostHandle second = kNoHandle;
  EXPECT_EQ(host.CreateNew(leftover, nullptr, second).kind, ErrorKind::kNameTaken);
  host.Close(held);
  RemoveLeftoverTemporaries("zolma.cfg");
  EXPECT_EQ(FolderNames(), (Names{"zolma.cfg"}));
}

// The sweep of several names beside each other lists their folder once and
// removes what killed runs left beside each; what a live run writes, and what
// is only named alike, stays.
TEST(FileFaults, TheSweepOfNamesInOneFolderListsItOnce) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", "doors\r\n");
  WriteFileBytes("zolma.bak", "doors\r\n");
  // No process has an id this high, on either host.
  const Names leftovers = {".zolma.bak.4194305.2.tmp", ".zolma.cfg.4194305.0.tmp"};
  const std::string live = ".zolma.cfg." + std::to_string(HostFileSystem().ProcessId()) + ".0.tmp";
  const Names kept = {".other.cfg.4194305.0.tmp", ".zolma.cfg.4194305.tmp", live};
  for (const std::string& name : leftovers) WriteFileBytes(name, "half a file");
  for (const std::string& name : kept) WriteFileBytes(name, "not a leftover");
  TestFileSystem files;
  const std::string_view names[] = {"zolma.cfg", "zolma.bak"};
  RemoveLeftoverTemporaries(names);
  EXPECT_EQ(files.listings(), 1);
  Names expected = kept;
  expected.insert(expected.end(), {"zolma.bak", "zolma.cfg"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderNames(), expected);
  // A missing name may have been in the making when its run was killed; a
  // folder of the name stands for no file written.
  WriteFileBytes(".gone.cfg.4194305.0.tmp", "half a file");
  fs::create_directory("zolma.dir");
  WriteFileBytes(".zolma.dir.4194305.0.tmp", "half a file");
  const std::string_view others[] = {"zolma.dir", "gone.cfg", "zolma.cfg"};
  RemoveLeftoverTemporaries(others);
  EXPECT_EQ(files.listings(), 2);
  EXPECT_EQ(ReadFileBytes(".zolma.dir.4194305.0.tmp"), "half a file");
  EXPECT_FALSE(fs::exists(".gone.cfg.4194305.0.tmp"));
}

}  // namespace
}  // namespace zolma
