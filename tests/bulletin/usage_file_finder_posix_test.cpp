// The usage file finder among pipes, links and a folder it may not read.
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
#include "usage_file_finder_rule.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;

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
