// The file helpers on the real file system: pipes, rights, dates to the
// nanosecond and the identity of a file left in place.
#include "files/file_helpers.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/dos_files.hpp"
#include "support/ordinary_user.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A date well before the test runs, with a part of a second, to tell a kept
// date from the time of copying.
constexpr timespec kOldDate = {981173106, 250000000};

void SetModificationTime(const std::string& name, timespec when) {
  const timespec times[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
}

timespec ModificationTime(const std::string& name) {
  struct stat status {};
  EXPECT_EQ(stat(name.c_str(), &status), 0) << name;
  return status.st_mtim;
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}
// The two ways a backup is made: from the file read at the copy, and from
// its bytes read whole before.
struct CopyWay {
  const char* name;
  int (*copy)(int& code);
};
const CopyWay kCopyWays[] = {
    {"from the file", [](int& code) { return CopyFile("zolma.cfg", "zolma.bak", code); }},
    {"from the bytes read",
     [](int& code) {
       const std::optional<FileContents> read = ReadWholeFile("zolma.cfg");
       EXPECT_TRUE(read.has_value());
       return read ? CopyFileFrom(*read, "zolma.bak", code) : -1;
     }},
};

TEST(FileExists, TellsWhetherTheFileCanBeOpenedForReading) {
  const std::string name79(79, 'a');
  struct Case {
    const char* name;
    std::string query;
    int result;
  } cases[] = {
      {"existing file", "zolma.cfg", -1},
      {"another case", "ZOLMA.CFG", -1},
      {"read-only file", "readonly.cfg", -1},
      {"missing file", "missing.cfg", 0},
      {"empty name", "", 0},
      {"folder", "folder", 0},
      {"pipe", "pipe", 0},
      {"wildcards", "*.cfg", 0},
      {"one-character wildcard", "zolma.cf?", 0},
      {"a byte 0 ends the name", std::string("zolma.cfg\0junk", 14), -1},
      {"a byte 0 first", std::string("\0zolma.cfg", 10), 0},
      {"cut to 79 characters", name79 + "more", -1},
      {"in a missing folder", "nowhere\\zolma.cfg", 0},
  };
  TempFolder folder;
  WriteFileBytes("zolma.cfg", "x");
  WriteFileBytes("readonly.cfg", "x");
  fs::permissions("readonly.cfg", fs::perms::owner_read);
  WriteFileBytes(name79, "x");
  fs::create_directory("folder");
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  ForgetFolderIndex();
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.query), c.result) << c.name;
}

TEST(FileExists, AFileWithoutTheRightToReadIsNotThere) {
  ZOLMA_RUN_AS_ORDINARY_USER();
  TempFolder folder;
  WriteFileBytes("zolma.cfg", "x");
  fs::permissions("zolma.cfg", fs::perms::none);
  EXPECT_EQ(FileExists("zolma.cfg"), 0);
}

TEST(CopyFile, CopiesBytesAndTheSourcesDate) {
  struct Case {
    std::size_t size;
  } cases[] = {{0}, {1}, {2047}, {2048}, {2049}, {4096}, {10000}};
  for (const CopyWay& way : kCopyWays) {
    for (const Case& c : cases) {
      TempFolder folder;
      const std::string bytes = Pattern(c.size);
      WriteFileBytes("zolma.cfg", bytes);
      SetModificationTime("zolma.cfg", kOldDate);
      int code = -1;
      EXPECT_EQ(way.copy(code), 0) << way.name << " " << c.size;
      EXPECT_EQ(code, 0) << way.name << " " << c.size;
      EXPECT_EQ(ReadFileBytes("zolma.bak"), bytes) << way.name << " " << c.size;
      timespec copied = ModificationTime("zolma.bak");
      EXPECT_EQ(copied.tv_sec, kOldDate.tv_sec) << way.name << " " << c.size;
      EXPECT_EQ(copied.tv_nsec, kOldDate.tv_nsec) << way.name << " " << c.size;
      EXPECT_EQ(FolderNames(), (Names{"zolma.bak", "zolma.cfg"})) << way.name << " " << c.size;
    }
  }
}

// The copy from the bytes read is the catalogue as the run found it, with
// the date it had then, whatever was written to it since.
TEST(CopyFile, FromTheBytesReadKeepsWhatWasRead) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", "as read");
  SetModificationTime("zolma.cfg", kOldDate);
  const std::optional<FileContents> read = ReadWholeFile("zolma.cfg");
  ASSERT_TRUE(read.has_value());
  WriteFileBytes("zolma.cfg", "written since");
  int code = -1;
  EXPECT_EQ(CopyFileFrom(*read, "zolma.bak", code), 0);
  EXPECT_EQ(ReadFileBytes("zolma.bak"), "as read");
  EXPECT_EQ(ModificationTime("zolma.bak").tv_nsec, kOldDate.tv_nsec);
  // Nor is the file read ever taken for its own backup.
  EXPECT_EQ(CopyFileFrom(*read, "zolma.cfg", code), 32);
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), "written since");
  EXPECT_EQ(CopyFileFrom(*read, "", code), 2);
}

// A backup that holds the copy already (the same bytes and date) is left as
// it stands; one that differs in a byte or in its date is made anew.
TEST(CopyFile, LeavesABackupThatHoldsTheCopyAlready) {
  struct Case {
    const char* name;
    std::string backup;
    timespec backupDate;
    bool kept;
  };
  const std::string bytes = Pattern(70000);
  std::string oneByteOff = bytes;
  oneByteOff[65537] = static_cast<char>(oneByteOff[65537] + 1);
  const Case cases[] = {
      {"the same bytes and date", bytes, kOldDate, true},
      {"one byte off, past the first piece", oneByteOff, kOldDate, false},
      {"the same bytes, another date", bytes, {kOldDate.tv_sec, kOldDate.tv_nsec + 1}, false},
      {"one byte short", bytes.substr(1), kOldDate, false},
  };
  for (const CopyWay& way : kCopyWays) {
    for (const Case& c : cases) {
      TempFolder folder;
      WriteFileBytes("zolma.cfg", bytes);
      SetModificationTime("zolma.cfg", kOldDate);
      WriteFileBytes("zolma.bak", c.backup);
      SetModificationTime("zolma.bak", c.backupDate);
      struct stat before {};
      ASSERT_EQ(stat("zolma.bak", &before), 0);
      int code = -1;
      EXPECT_EQ(way.copy(code), 0) << way.name << ": " << c.name;
      EXPECT_EQ(ReadFileBytes("zolma.bak"), bytes) << way.name << ": " << c.name;
      EXPECT_EQ(ModificationTime("zolma.bak").tv_nsec, kOldDate.tv_nsec) << way.name << ": " << c.name;
      struct stat after {};
      ASSERT_EQ(stat("zolma.bak", &after), 0);
      EXPECT_EQ(after.st_ino == before.st_ino, c.kept) << way.name << ": " << c.name;
      EXPECT_EQ(FolderNames(), (Names{"zolma.bak", "zolma.cfg"})) << way.name << ": " << c.name;
    }
  }
}

TEST(CopyFile, AnUnreadableSourceIsAccessDenied) {
  ZOLMA_RUN_AS_ORDINARY_USER();
  TempFolder folder;
  WriteFileBytes("zolma.cfg", "x");
  fs::permissions("zolma.cfg", fs::perms::none);
  int code = 0;
  EXPECT_EQ(CopyFile("zolma.cfg", "zolma.bak", code), 5);
  EXPECT_EQ(FolderNames(), Names{"zolma.cfg"});
}

}  // namespace
}  // namespace zolma
