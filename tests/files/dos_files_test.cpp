#include "files/dos_files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/run_failure.hpp"
#include "support/ordinary_user.hpp"
#include "support/temp_folder.hpp"
#include "support/test_file_system.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

bool IsRoot() { return geteuid() == 0; }

std::string Bytes(const char* data, std::size_t size) { return std::string(data, size); }


TEST(TextLines, EndAtCrLfLfCrAndByte26) {
  std::string longLine(65535, 'x');  // its CR ends one read and its LF begins the next
  struct Case {
    const char* name;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"empty file", "", {}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"lone LF", "one\ntwo\n", {"one", "two"}},
      {"lone CR", "one\rtwo\r", {"one", "two"}},
      {"mixed ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"empty lines kept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"LF then CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF is two ends", "a\r\r\nb", {"a", "", "b"}},
      {"last line without end", "a\r\nlast", {"a", "last"}},
      {"only a line end", "\r\n", {""}},
      {"byte 26 ends the file", "a\r\nb\x1a" "c\r\nd\r\n", {"a", "b"}},
      {"byte 26 first", "\x1a" "a\r\n", {}},
      {"byte 26 after CR", "a\r\x1a\nb", {"a"}},
      {"high bytes are characters", "\xff\x80\xb3\r\n", {"\xff\x80\xb3"}},
      {"byte 0 is a character", Bytes("a\0b\r\n", 5), {Bytes("a\0b", 3)}},
      {"CR LF across two reads", longLine + "\r\ny\r\n", {longLine, "y"}},
      {"CR at the end of a read, then a line", longLine + "\rz", {longLine, "z"}},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WriteFileBytes("text.txt", c.bytes);
    EXPECT_EQ(ReadTextLines("text.txt", "test"), c.lines) << c.name;
  }
}

TEST(TextLines, NextGivesBytesThenMinusOneForever) {
  TempFolder folder;
  WriteFileBytes("t", "\xff" "A\x1a" "B");
  InputFile file("t", "test");
  EXPECT_EQ(file.Next(), 255);
  EXPECT_EQ(file.Next(), 'A');
  EXPECT_EQ(file.Next(), -1);
  EXPECT_EQ(file.Next(), -1);
  std::string line = "untouched";
  EXPECT_FALSE(file.NextLine(line));
  EXPECT_TRUE(file.EndedAtMark());
}

TEST(TextLines, LinesTellWhetherAByte26EndedThem) {
  const struct {
    std::string bytes;
    bool mark;
  } cases[] = {{"a\r\nb\r\n", false}, {"a\r\nb", false}, {"a\r\n\x1a", true}, {"a\x1a" "b\r\n", true}, {"", false}};
  for (const auto& c : cases) {
    TempFolder folder;
    WriteFileBytes("t", c.bytes);
    InputFile file("t", "test");
    std::string line;
    while (file.NextLine(line)) {
    }
    EXPECT_EQ(file.EndedAtMark(), c.mark) << c.bytes;
  }
}

// The bytes read at once, in the pieces the reads give, up to a byte 26.
TEST(TextLines, NextBytesGivesWhatIsReadUpToTheEnd) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string taken;
  };
  const std::string large(300000, 'x');
  const Case cases[] = {
      {"empty", "", ""},
      {"short", "ab\r\n", "ab\r\n"},
      {"a byte 26 ends it", "ab\x1a" "cd", "ab"},
      {"a byte 26 first", "\x1a" "cd", ""},
      {"many reads", large + "\x1a" "y", large},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WriteFileBytes("t", c.bytes);
    InputFile file("t", "test");
    std::string taken;
    for (std::string_view bytes = file.NextBytes(); !bytes.empty(); bytes = file.NextBytes()) taken += bytes;
    EXPECT_EQ(taken, c.taken) << c.name;
    EXPECT_EQ(file.Next(), -1) << c.name;
    EXPECT_TRUE(file.NextBytes().empty()) << c.name;
    EXPECT_EQ(file.EndedAtMark(), c.bytes.find('\x1a') != std::string::npos) << c.name;
  }
}

TEST(TextLines, WrittenWithCrLfAndNeverAByte26OrALineEndInside) {
  struct Case {
    Lines lines;
    std::string bytes;
  } cases[] = {
      {{}, ""},
      {{""}, "\r\n"},
      {{"a", "b"}, "a\r\nb\r\n"},
      {{"a\x1a" "b"}, "a b\r\n"},
      {{"a\rb\nc"}, "a b c\r\n"},
      {{"\xb3\xff"}, "\xb3\xff\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextFileBytes(c.lines), c.bytes);
}

class Board : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes("PPE/007.LST", "12-20-26 143\r\n");
    WriteFileBytes("PPE/012.lst", "12-21-26 5\r\n");
    WriteFileBytes("Sub/Deep/File.TXT", "deep");
    WriteFileBytes("exact.txt", "lower");
    WriteFileBytes("EXACT.TXT", "upper");
    WriteFileBytes("plain.txt", "plain");
    fs::create_directory("Folder");
    fs::create_symlink("plain.txt", "Link.txt");
    fs::create_symlink("nowhere.txt", "dangling.txt");
    ForgetFolderIndex();
  }
  TempFolder folder_;
};

TEST_F(Board, NamesResolveExactFirstThenWithoutRegardToCase) {
  const std::string root = folder_.Path();
  struct Case {
    std::string dosName;
    std::string host;
  } cases[] = {
      {"PPE\\007.LST", "PPE/007.LST"},
      {"ppe\\007.lst", "PPE/007.LST"},
      {"Ppe/012.LST", "PPE/012.lst"},
      {"exact.txt", "exact.txt"},
      {"EXACT.TXT", "EXACT.TXT"},
      {"Exact.Txt", "EXACT.TXT"},
      {"sub\\deep\\file.txt", "Sub/Deep/File.TXT"},
      {"SUB\\DEEP\\", "Sub/Deep"},
      {"PPE\\\\007.lst", "PPE/007.LST"},
      {"ppe\\missing.lst", "PPE/missing.lst"},
      {"Missing\\Inner\\File.txt", "Missing/Inner/File.txt"},
      {".\\ppe\\..\\PPE\\007.lst", "PPE/../PPE/007.LST"},
      {"..\\", ".."},
      {"C:\\PCB\\PPE", "C:/PCB/PPE"},
      {root + "\\ppe\\007.lst", root + "/PPE/007.LST"},
      {root + "/sub/DEEP/file.txt", root + "/Sub/Deep/File.TXT"},
      {".", "."},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HostPath(c.dosName), c.host) << c.dosName;
}

TEST_F(Board, OrdinaryFilesAreFoundAndFoldersAreNot) {
  struct Case {
    std::string dosName;
    std::string found;
    bool exists;
  } cases[] = {
      {"ppe\\007.lst", "PPE/007.LST", true},
      {"PLAIN.TXT", "plain.txt", true},
      {"link.txt", "Link.txt", true},
      {"dangling.txt", "", true},
      {"folder", "", true},
      {"ppe", "", true},
      {"ppe\\013.lst", "", false},
      {"nowhere\\013.lst", "", false},
      {Bytes("plain.txt\0x", 11), "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindOrdinaryFile(c.dosName), c.found) << c.dosName;
    EXPECT_EQ(NameExists(c.dosName), c.exists) << c.dosName;
  }
}

TEST(FolderIndex, ManyLookUpsInABigFolderReadItOnce) {
  TempFolder folder;
  fs::create_directory("stats");
  for (int n = 1; n <= 5000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "stats/%04d.LST", n);
    WriteFileBytes(name, "");
  }
  ForgetFolderIndex();
  int before = FolderScansForTests();
  for (int n = 1; n <= 500; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "stats\\%04d.lst", n);
    ASSERT_FALSE(FindOrdinaryFile(name).empty()) << name;
  }
  EXPECT_EQ(FolderScansForTests() - before, 1);
}

TEST(FolderIndex, LearnsTheNamesThatTheServicesCreate) {
  TempFolder folder;
  EXPECT_EQ(HostPath("NEW.CFG"), "NEW.CFG");  // the folder is read now, without the name
  ReplaceFile("New.Cfg", "x\r\n", "test");
  EXPECT_EQ(HostPath("new.cfg"), "New.Cfg");
  EXPECT_EQ(CopyFileKeepingTime("new.cfg", "Copy.Bak", 2048), 0);
  EXPECT_EQ(HostPath("COPY.BAK"), "Copy.Bak");
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Copy.Bak", "New.Cfg"}));
}

TEST(FolderIndex, IsKeptApartForEachCurrentFolder) {
  TempFolder first;
  WriteFileBytes("ZOLMA.CFG", "first");
  EXPECT_EQ(HostPath("zolma.cfg"), "ZOLMA.CFG");
  {
    TempFolder second;
    WriteFileBytes("Zolma.Cfg", "second");
    EXPECT_EQ(HostPath("zolma.cfg"), "Zolma.Cfg");
  }
}

TEST(DosFailures, MessagesForEachErrno) {
  struct Case {
    int error;
    bool creating;
    const char* message;
    int number;
  } cases[] = {
      {ENOENT, false, "File not found", 2},
      {ENOENT, true, "Path not found", 2},
      {ENOTDIR, false, "Path not found", 3},
      {EACCES, false, "Permission denied", 5},
      {EPERM, false, "Permission denied", 5},
      {EACCES, true, "Path/File access error", 5},
      {EPERM, true, "Path/File access error", 5},
      {EISDIR, false, "Path/File access error", 5},
      {EISDIR, true, "Path/File access error", 5},
      {EROFS, true, "Path/File access error", 19},
      {EMFILE, false, "Too many files", 4},
      {ENFILE, true, "Too many files", 4},
      {ENOSPC, true, "Disk full", 39},
      {EDQUOT, true, "Disk full", 39},
      {ENXIO, false, "Disk not ready", 21},
      {ENOMEDIUM, false, "Disk not ready", 21},
      {EIO, false, "Device I/O error", 31},
      {ENAMETOOLONG, false, "Bad file name", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosMessage(c.error, c.creating), c.message) << c.error;
    EXPECT_EQ(DosErrorNumber(c.error), c.number) << c.error;
  }
}

TEST(DosFailures, EachFailureThatCanBeProvokedHere) {
  ZOLMA_RUN_AS_ORDINARY_USER();
  const std::string tooLong(300, 'n');
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"missing file", [] { InputFile("missing.txt", "p"); }, "File not found"},
      {"missing folder", [] { InputFile("nowhere\\file.txt", "p"); }, "Path not found"},
      {"file on the way", [] { InputFile("plain.txt\\file.txt", "p"); }, "Path not found"},
      {"folder read as a file", [] { InputFile("FOLDER", "p"); }, "Path/File access error"},
      {"name too long", [&] { InputFile(tooLong, "p"); }, "Bad file name"},
      {"empty name", [] { InputFile("", "p"); }, "Bad file name"},
      {"name with a byte 0", [] { InputFile(Bytes("plain.txt\0", 10), "p"); }, "Bad file name"},
      {"no right to read", [] { InputFile("secret.txt", "p"); }, "Permission denied"},
      {"create in a missing folder", [] { ReplaceFile("nowhere\\new.txt", "x", "p"); }, "Path not found"},
      {"create over a folder", [] { ReplaceFile("folder", "x", "p"); }, "Path/File access error"},
      {"create over a read-only file", [] { ReplaceFile("READONLY.TXT", "x", "p"); }, "Path/File access error"},
      {"create in a read-only folder", [] { ReplaceFile("locked\\new.txt", "x", "p"); }, "Path/File access error"},
      {"create with a name too long", [&] { ReplaceFile(tooLong, "x", "p"); }, "Bad file name"},
      {"create with an empty name", [] { ReplaceFile("", "x", "p"); }, "Bad file name"},
      {"disk full",
       [] {
         TestFileSystem files;
         files.FailNthWrite(1);
         ReplaceFile("plain.txt", "x", "p");
       },
       "Disk full"},
      {"disk full on a new file",
       [] {
         TestFileSystem files;
         files.FailNthWrite(1);
         ReplaceFile("new.txt", "x", "p");
       },
       "Disk full"},
      {"too many files",
       [] {
         rlimit saved;
         getrlimit(RLIMIT_NOFILE, &saved);
         int next = dup(0);
         close(next);
         rlimit low = saved;
         low.rlim_cur = static_cast<rlim_t>(next);
         setrlimit(RLIMIT_NOFILE, &low);
         auto restore = [&] { setrlimit(RLIMIT_NOFILE, &saved); };
         try {
           InputFile("plain.txt", "p");
         } catch (...) {
           restore();
           throw;
         }
         restore();
       },
       "Too many files"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WriteFileBytes("plain.txt", "plain");
    WriteFileBytes("secret.txt", "secret");
    fs::permissions("secret.txt", fs::perms::none);
    WriteFileBytes("readonly.txt", "old");
    fs::permissions("readonly.txt", fs::perms::owner_read | fs::perms::group_read);
    fs::create_directories("folder");
    fs::create_directories("locked");
    fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
    ForgetFolderIndex();
    EXPECT_EQ(FailureOf(c.call), c.message) << c.name;
    EXPECT_EQ(ReadFileBytes("plain.txt"), "plain") << c.name;
    EXPECT_EQ(ReadFileBytes("readonly.txt"), "old") << c.name;
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"folder", "locked", "plain.txt", "readonly.txt", "secret.txt"}))
        << c.name;
  }
}

TEST(DosFailures, CarryThePlaceGiven) {
  TempFolder folder;
  try {
    InputFile("missing.txt", "LoadDoorNames");
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.place(), "LoadDoorNames");
  }
}

TEST(Sharing, AFileHeldOpenAndLockedByTheBoardIsStillRead) {
  TempFolder folder;
  WriteFileBytes("007.lst", "12-20-26 143\r\n");
  int held = open("007.lst", O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  EXPECT_EQ(ReadTextLines("007.LST", "test"), Lines{"12-20-26 143"});
  close(held);
}

TEST(ReplaceFile, KeepsTheOldFilesBitsAndSpelling) {
  struct Case {
    const char* onDisk;  // nullptr: no file yet
    fs::perms mode;
    const char* given;
    const char* expectedName;
    fs::perms expectedMode;
  } cases[] = {
      {"ZOLMA.CFG", fs::perms(0640), "zolma.cfg", "ZOLMA.CFG", fs::perms(0640)},
      {"zolma.cfg", fs::perms(0604), "zolma.cfg", "zolma.cfg", fs::perms(0604)},
      {"Bulletin.Txt", fs::perms(0755), "BULLETIN.TXT", "Bulletin.Txt", fs::perms(0755)},
      {nullptr, fs::perms::none, "zolma.cfg", "zolma.cfg", fs::perms(0644)},
      {nullptr, fs::perms::none, "BLT9", "BLT9", fs::perms(0644)},
  };
  mode_t savedMask = umask(022);
  for (const Case& c : cases) {
    TempFolder folder;
    if (c.onDisk != nullptr) {
      WriteFileBytes(c.onDisk, "an old text that is longer than the new one\r\n");
      fs::permissions(c.onDisk, c.mode);
    }
    ReplaceFile(c.given, "new\r\n", "test");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{c.expectedName}) << c.given;
    EXPECT_EQ(ReadFileBytes(c.expectedName), "new\r\n") << c.given;
    EXPECT_EQ(fs::status(c.expectedName).permissions(), c.expectedMode) << c.given;
  }
  umask(savedMask);
}

TEST(ReplaceFile, TheSuperuserKeepsTheBoardsOwnership) {
  if (!IsRoot()) GTEST_SKIP() << "only the superuser can give a file away";
  TempFolder folder;
  WriteFileBytes("zolma.cfg", "old\r\n");
  ASSERT_EQ(chown("zolma.cfg", 65534, 65534), 0);
  ReplaceFile("zolma.cfg", "new\r\n", "test");
  struct stat status {};
  ASSERT_EQ(stat("zolma.cfg", &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
}

TEST(ReplaceFile, ReplacesWhatALinkPointsToAndKeepsTheLink) {
  TempFolder folder;
  WriteFileBytes("shared/zolma.cfg", "old\r\n");
  fs::create_symlink("shared/zolma.cfg", "zolma.cfg");
  ReplaceFile("ZOLMA.CFG", "new\r\n", "test");
  EXPECT_TRUE(fs::is_symlink("zolma.cfg"));
  EXPECT_EQ(ReadFileBytes("shared/zolma.cfg"), "new\r\n");
  EXPECT_EQ(FolderNames("shared"), std::vector<std::string>{"zolma.cfg"});
}

}  // namespace
}  // namespace zolma
