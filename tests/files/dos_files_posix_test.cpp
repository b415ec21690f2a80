// The file services over the real file system: links, pipes, rights, owners,
// locks, the limits of a process, and names that differ only by case, which a
// case-blind file system cannot hold.
#include "files/dos_files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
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

// The size is passed because a byte 0 would end a plain C string: Bytes("plain.txt\0x", 11) keeps
// the 11 bytes, not the first 9.
std::string Bytes(const char* data, std::size_t size) { return std::string(data, size); }

// The folder most tests of names start from. Its spellings mix upper and lower case, so that a DOS
// name can match exactly, match only without regard to case, or not match.
class Board : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes("PPE/007.LST", "12-20-26 143\r\n");
    WriteFileBytes("PPE/012.lst", "12-21-26 5\r\n");
    WriteFileBytes("Sub/Deep/File.TXT", "deep");
    // Two files whose names differ only by case, to show that an exact match wins over the other
    // one.
    WriteFileBytes("exact.txt", "lower");
    WriteFileBytes("EXACT.TXT", "upper");
    WriteFileBytes("plain.txt", "plain");
    fs::create_directory("Folder");
    fs::create_symlink("plain.txt", "Link.txt");
    fs::create_symlink("nowhere.txt", "dangling.txt");
    // The folder and the links above were not made through WriteFileBytes, so an index read before
    // them would lack their names.
    ForgetFolderIndex();
  }
  // A member is constructed before SetUp runs, so the relative names written there already land in
  // this folder.
  TempFolder folder_;
};

// A name is resolved part by part, and a part found in no spelling stays as it was given:
// ppe\missing.lst becomes PPE/missing.lst. Exact.Txt matches two files without regard to case and
// must give EXACT.TXT, a fixed answer although the order in which a folder lists its names is not
// fixed.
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

// A file is read under the name its host path gives; a folder is read for
// its names only where a part of the name is not there as spelled.
TEST_F(Board, AFileIsReadUnderItsHostPathLookingUpOnlyWhatIsNotSpelledAsOnDisk) {
  const std::string root = folder_.Path();
  struct Case {
    std::string dosName;
    std::string contents;
    // One listing for each folder in which a part had to be searched. For ppe\007.lst that is 2,
    // the current folder for ppe and then PPE for 007.lst; for Sub\Deep\file.txt it is 1, as only
    // the last part is spelled differently.
    int folderScans;
  } cases[] = {
      {"PPE\\007.LST", "12-20-26 143\r\n", 0},
      {"PPE/012.lst", "12-21-26 5\r\n", 0},
      {"ppe\\007.lst", "12-20-26 143\r\n", 2},
      {"exact.txt", "lower", 0},
      {"Exact.Txt", "upper", 1},
      {"sub\\deep\\file.txt", "deep", 3},
      {"Sub\\Deep\\file.txt", "deep", 1},
      {".\\PPE\\..\\PPE\\007.LST", "12-20-26 143\r\n", 0},
      {"Link.txt", "plain", 0},
      {root + "/Sub/Deep/File.TXT", "deep", 0},
  };
  for (const Case& c : cases) {
    // Without this an index left by the case before would answer, and the count would come out too
    // low.
    ForgetFolderIndex();
    // The counter runs on from case to case, so only the difference belongs to this one.
    const int before = FolderScansForTests();
    InputFile file(c.dosName, "test");
    std::string contents;
    // Next gives a byte as 0 to 255 and a negative number at the end, so the int is tested before
    // it is narrowed to a char.
    for (int byte = file.Next(); byte >= 0; byte = file.Next()) contents.push_back(static_cast<char>(byte));
    EXPECT_EQ(contents, c.contents) << c.dosName;
    EXPECT_EQ(FolderScansForTests() - before, c.folderScans) << c.dosName;
  }
  // Not there in any spelling: the report as before, after the look-up.
  for (const std::string name : {"missing.txt", "PPE\\missing.lst", "nowhere\\007.lst", "dangling.txt"}) {
    try {
      InputFile file(name, "test");
      // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining names are still tried.
      ADD_FAILURE() << name << " opened";
    } catch (const RunFailure& failure) {
      // Only nowhere\007.lst lacks a folder on its way. The dangling link is there itself, but
      // what it points to is not, so it reports a missing file.
      EXPECT_EQ(failure.message(), name == std::string("nowhere\\007.lst") ? "Path not found" : "File not found") << name;
    }
  }
}

// Why a usage folder cannot be used, under any spelling of its name, through
// links, and where the rights to search it or the folder above are missing.
TEST(FolderProblem, NamesWhyAFolderCannotBeSearched) {
  // The superuser passes the permission checks on folders, so the three "cannot be searched" cases
  // need an ordinary user.
  ZOLMA_RUN_AS_ORDINARY_USER();
  TempFolder folder;
  WriteFileBytes("PPE/001.LST", "x");
  WriteFileBytes("Sub/Deep/file.txt", "x");
  WriteFileBytes("plain.txt", "x");
  fs::create_directory("Shut");
  // Inner has to be made before Shut loses its search right, since nothing can be created in it
  // afterwards.
  fs::create_directory("Shut/Inner");
  fs::create_directory("Closed");
  fs::create_directory_symlink("PPE", "Link");
  fs::create_symlink("nowhere", "Dangling");
  // Reading without the execute right lets a folder be listed, but nothing in it can be reached.
  // Closed lacks the right itself; for Shut\Inner it is the folder above that lacks it.
  fs::permissions("Closed", fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions("Shut", fs::perms::owner_read | fs::perms::owner_write);
  ForgetFolderIndex();
  const struct {
    std::string dosFolder;
    std::string problem;
  } cases[] = {
      {"PPE", ""},
      {"PPE\\", ""},
      {"ppe\\", ""},
      {"sub\\DEEP", ""},
      {".\\PPE\\..\\Sub", ""},
      {"", ""},
      {"Link\\", ""},
      {"plain.txt", "is not a folder"},
      {"Sub\\Deep\\file.txt", "is not a folder"},
      {"nowhere", "not found"},
      {"nowhere\\PPE", "not found"},
      {"Dangling", "not found"},
      {"Closed", "cannot be searched"},
      {"closed\\", "cannot be searched"},
      {"Shut\\Inner", "cannot be searched"},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderProblem(c.dosFolder), c.problem) << c.dosFolder;
  // Inner cannot be deleted while Shut has no search right, so the rights come back before the
  // temporary folder goes.
  fs::permissions("Closed", fs::perms::owner_all);
  fs::permissions("Shut", fs::perms::owner_all);
}

TEST_F(Board, OrdinaryFilesAreFoundAndFoldersAreNot) {
  struct Case {
    std::string dosName;
    std::string found;
    // True with an empty found where something stands under the name but is no ordinary file: a
    // folder or a dangling link. A link to a file is found under its own name, not its target's.
    // The name with a byte 0 must be refused, not cut short to plain.txt, which exists.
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

TEST(DosFailures, MessagesForEachErrno) {
  struct Case {
    int error;
    // The same errno reads differently when a file is being created. A file to be created need not
    // exist, so ENOENT then means that its folder is missing: "Path not found" instead of "File
    // not found".
    bool creating;
    const char* message;
    // The number depends on the errno alone: ENOENT gives 2 whether the file is opened or created.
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

// Each call runs in a folder built anew for it, and must fail with its message and leave that
// folder as it was.
TEST(DosFailures, EachFailureThatCanBeProvokedHere) {
  ZOLMA_RUN_AS_ORDINARY_USER();
  // Longer than the 255 bytes that the usual Linux file systems allow for one name.
  const std::string tooLong(300, 'n');
  struct Case {
    const char* name;
    // Called in the loop below, once the case's folder stands, not while the table is built.
    // tooLong is captured by reference, which holds because it outlives the table.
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
         // Local to the call, so that its faults end when the exception leaves and do not touch
         // the checks that follow.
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
         // dup gives the lowest free descriptor, so every lower one is in use. A descriptor must
         // be below the limit: if next is 3, a limit of 3 leaves only 0 to 2, and the next open
         // fails with EMFILE.
         int next = dup(0);
         close(next);
         // Only the soft limit is lowered. The hard limit stays, so an ordinary user may raise the
         // soft one again.
         rlimit low = saved;
         low.rlim_cur = static_cast<rlim_t>(next);
         setrlimit(RLIMIT_NOFILE, &low);
         auto restore = [&] { setrlimit(RLIMIT_NOFILE, &saved); };
         try {
           InputFile("plain.txt", "p");
         } catch (...) {
           // The limit holds for the whole process. It has to be back before the exception goes
           // on, as the checks after the call open files too.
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
    // Without the write right the folder can be searched but takes no new name. It is empty, so it
    // can still be deleted as it is.
    fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
    ForgetFolderIndex();
    EXPECT_EQ(FailureOf(c.call), c.message) << c.name;
    EXPECT_EQ(ReadFileBytes("plain.txt"), "plain") << c.name;
    EXPECT_EQ(ReadFileBytes("readonly.txt"), "old") << c.name;
    // The exact list shows that neither new.txt nor a half-written temporary file was left by a
    // failed replace.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"folder", "locked", "plain.txt", "readonly.txt", "secret.txt"}))
        << c.name;
  }
}

TEST(Sharing, AFileHeldOpenAndLockedByTheBoardIsStillRead) {
  TempFolder folder;
  WriteFileBytes("007.lst", "12-20-26 143\r\n");
  int held = open("007.lst", O_RDWR);
  ASSERT_GE(held, 0);
  // flock is advisory: it stops others from locking, not from reading. The lock belongs to this
  // opening of the file, so a reader that asked for one of its own would conflict even within the
  // same process.
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  EXPECT_EQ(ReadTextLines("007.LST", "test"), Lines{"12-20-26 143"});
  close(held);
}

// The given name only finds the file; the spelling and the permissions on disk are the ones that
// stay. A file not there yet takes the given spelling and 0644, which is 0666 less the mask 022.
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
  // The mask is fixed so that the expected 0644 does not depend on who runs the test. It belongs
  // to the whole process, hence the restoring at the end.
  mode_t savedMask = umask(022);
  for (const Case& c : cases) {
    TempFolder folder;
    if (c.onDisk != nullptr) {
      // Were the new bytes written over the old without cutting the file, the tail of this longer
      // text would show.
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
  // An owner other than the superuser's own 0, so that a new file left with its creator's
  // ownership would be noticed.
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
  // A rename onto the link's own name would put a plain file in its place, so the link has to be
  // followed first. The name is also given in another case and must still find the link.
  ReplaceFile("ZOLMA.CFG", "new\r\n", "test");
  EXPECT_TRUE(fs::is_symlink("zolma.cfg"));
  EXPECT_EQ(ReadFileBytes("shared/zolma.cfg"), "new\r\n");
  EXPECT_EQ(FolderNames("shared"), std::vector<std::string>{"zolma.cfg"});
}

// The file names differ from the disk only in .lst against .LST, so each look-up needs the index.
// The folder stats is spelled as on disk, so the current folder is not read, and the one scan is
// that of stats.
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
  // The index already made has to take in New.Cfg; otherwise new.cfg would match nothing and come
  // back as given.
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
    // The inner folder is the current one while it lives, and the same relative name must now be
    // resolved there.
    TempFolder second;
    WriteFileBytes("Zolma.Cfg", "second");
    EXPECT_EQ(HostPath("zolma.cfg"), "Zolma.Cfg");
  }
}

// The sweep's listing of a folder serves the look-ups of names in it: the
// folder is not read again for them, and a leftover the sweep removed is not
// found under another spelling.
TEST(FolderIndex, TheSweepsListingServesTheLookUps) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", "doors\r\n");
  WriteFileBytes("zolma.bak", "doors\r\n");
  WriteFileBytes("Other.Txt", "x");
  WriteFileBytes(".zolma.cfg.4194305.0.tmp", "half a file");
  ForgetFolderIndex();
  // Taken before the sweep, so the final comparison shows two things: the sweep's own listing is
  // not counted as a scan, and the look-ups after it cause none.
  const int before = FolderScansForTests();
  const std::string_view names[] = {"zolma.cfg", "zolma.bak"};
  RemoveLeftoverTemporaries(names);
  EXPECT_EQ(HostPath("OTHER.TXT"), "Other.Txt");
  EXPECT_EQ(HostPath("ZOLMA.CFG"), "zolma.cfg");
  // Coming back as given means no match. Had the removed file stayed in the index, the lower-case
  // spelling would be returned.
  EXPECT_EQ(HostPath(".ZOLMA.CFG.4194305.0.TMP"), ".ZOLMA.CFG.4194305.0.TMP");
  EXPECT_EQ(HostPath(".zolma.lck"), ".zolma.lck");
  EXPECT_EQ(FolderScansForTests(), before);
  // A folder indexed already keeps its index (made behind the test helper's
  // back, which forgets every index).
  std::ofstream("Late.Txt") << "x";
  // This sweep must not renew the index: LATE.TXT is still unknown after it and is found only once
  // the index is forgotten.
  RemoveLeftoverTemporaries(names);
  EXPECT_EQ(HostPath("LATE.TXT"), "LATE.TXT");
  ForgetFolderIndex();
  EXPECT_EQ(HostPath("LATE.TXT"), "Late.Txt");
}

}  // namespace
}  // namespace zolma
