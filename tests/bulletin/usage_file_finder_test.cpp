// The usage files found door by door against the rule of a hinted
// OpenOrdinaryIn, name after name, on folders where names differ by case.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bulletin/usage_file.hpp"
#include "files/dos_files.hpp"
#include "support/ordinary_user.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;

std::string Contents(std::unique_ptr<InputFile> file) {
  if (!file) return "none";
  std::string bytes;
  for (int byte = file->Next(); byte >= 0; byte = file->Next()) bytes.push_back(static_cast<char>(byte));
  return bytes;
}

// What each of doors 1 to doorCount gets from the finder, and from the
// name-by-name rule with its own hint.
void ExpectTheRule(int doorCount, UsageFileFinder::Listing listing) {
  const std::string folder = HostPath("PPE");
  UsageFileFinder finder(folder, doorCount, listing);
  InputFile::SpellingHint hint;
  for (int door = 1; door <= doorCount; ++door) {
    const std::string name = StatsFileName("", door);
    const std::string shown = "PPE\\" + name;
    const std::string expected = Contents(InputFile::OpenOrdinaryIn(folder, name, "test", shown, &hint));
    EXPECT_EQ(Contents(finder.Open(door, name, shown)), expected) << name;
  }
}

TEST(UsageFileFinder, FindsWhatTheNameByNameRuleFindsAfterTheListing) {
  TempFolder temp;
  WriteFileBytes("PPE/001.LST", "one upper");
  WriteFileBytes("PPE/002.lst", "two lower");
  WriteFileBytes("PPE/002.LST", "two upper");  // the hint's spelling wins
  // Door 3 has none: the folder is listed here.
  WriteFileBytes("PPE/004.Lst", "four mixed");
  WriteFileBytes("PPE/005.lst", "five lower");
  WriteFileBytes("PPE/005.LsT", "five other");
  WriteFileBytes("PPE/005.Lst", "five hinted");  // learnt at door 4
  fs::create_directory("PPE/006.Lst");           // the hinted spelling a folder
  WriteFileBytes("PPE/006.lST", "six after a folder");
  WriteFileBytes("PPE/006.LST", "six first in byte order");
  ASSERT_EQ(mkfifo("PPE/007.LST", 0644), 0);
  WriteFileBytes("PPE/007.lst", "seven beside a pipe");
  fs::create_symlink("nowhere", "PPE/008.lst");
  WriteFileBytes("PPE/008.lsT", "eight beside a link to nothing");
  WriteFileBytes("PPE/real", "nine through a link");
  fs::create_symlink("real", "PPE/009.lSt");
  WriteFileBytes("PPE/0010.lst", "no door's");
  WriteFileBytes("PPE/010.lst.bak", "no door's");
  WriteFileBytes("PPE/011.lst", "eleven");
  WriteFileBytes("PPE/1000.lSt", "a thousand");
  WriteFileBytes("PPE/1003.lst", "beyond the last door");
  fs::create_directory("PPE/1001.lst");
  for (auto listing : {UsageFileFinder::Listing::kAfterTheFirstMiss, UsageFileFinder::Listing::kWhenItPaysOff}) {
    const int scans = FolderScansForTests();
    ExpectTheRule(1002, listing);
    // Doors 12 to 999 have none: a listing pays off soon.
    EXPECT_EQ(FolderScansForTests() - scans, 1) << "listed once";
  }
}

TEST(UsageFileFinder, ListsNothingWhileEveryDoorHasAFile) {
  TempFolder temp;
  for (const char* name : {"001.LST", "002.LST", "003.lst", "004.LST"}) WriteFileBytes("PPE/" + std::string(name), name);
  const int scans = FolderScansForTests();
  ExpectTheRule(4, UsageFileFinder::Listing::kAfterTheFirstMiss);
  EXPECT_EQ(FolderScansForTests() - scans, 0);
}

TEST(UsageFileFinder, AFolderThatIsNotThereHoldsNothing) {
  TempFolder temp;
  WriteFileBytes("PPE", "a file, no folder");
  for (const char* folder : {"Missing", "PPE"}) {
    const std::string hostFolder = HostPath(folder);
    const int scans = FolderScansForTests();
    UsageFileFinder finder(hostFolder, 3);
    for (int door = 1; door <= 3; ++door) EXPECT_EQ(Contents(finder.Open(door, StatsFileName("", door), "x")), "none");
    EXPECT_EQ(FolderScansForTests() - scans, 0) << folder;
  }
}

TEST(UsageFileFinder, OneDoorWithoutAFileAmongManyListsNothing) {
  TempFolder temp;
  for (int door = 2; door <= 300; ++door) WriteFileBytes("PPE/" + StatsFileName("", door), "x");
  const int scans = FolderScansForTests();
  ExpectTheRule(300, UsageFileFinder::Listing::kWhenItPaysOff);
  EXPECT_EQ(FolderScansForTests() - scans, 0);
}

// A folder that may be searched but not read keeps its files found by name.
TEST(UsageFileFinder, AFolderThatCannotBeReadIsSearchedByName) {
  ZOLMA_RUN_AS_ORDINARY_USER();
  TempFolder temp;
  WriteFileBytes("PPE/001.LST", "one");
  WriteFileBytes("PPE/003.LST", "three");
  fs::permissions("PPE", fs::perms::owner_exec);
  UsageFileFinder finder(HostPath("PPE"), 3, UsageFileFinder::Listing::kAfterTheFirstMiss);
  EXPECT_EQ(Contents(finder.Open(1, "001.lst", "x")), "one");
  EXPECT_EQ(Contents(finder.Open(2, "002.lst", "x")), "none");
  EXPECT_EQ(Contents(finder.Open(3, "003.lst", "x")), "three");
  fs::permissions("PPE", fs::perms::owner_all);
}

}  // namespace
}  // namespace zolma
