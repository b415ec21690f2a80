// The usage files found door by door against the rule of a hinted
// OpenOrdinaryIn, name after name, on folders where names differ by case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bulletin/usage_file.hpp"
#include "files/dos_files.hpp"
#include "support/temp_folder.hpp"
#include "usage_file_finder_rule.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;

// The names asked for end in "lst", so three of these four files are found in another spelling.
// That alone must not count as a miss. The scans counted include those of the name-by-name opens
// in ExpectTheRule.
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
  // The second name exists but is a plain file; both must give no file for each door instead of an
  // exception.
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
  // Door 1 is the one without a file. Its failed opens, at most the eight spellings of "lst", stay
  // below an eighth of the 299 entries, about 37.
  for (int door = 2; door <= 300; ++door) WriteFileBytes("PPE/" + StatsFileName("", door), "x");
  const int scans = FolderScansForTests();
  ExpectTheRule(300, UsageFileFinder::Listing::kWhenItPaysOff);
  EXPECT_EQ(FolderScansForTests() - scans, 0);
}

}  // namespace
}  // namespace zolma
