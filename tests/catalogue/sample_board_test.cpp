/*
 * Checks that the example board is varied enough to exercise the programs: doors of every category
 * and highlight, one deleted door, PPE doors, and usage files for more than half of the doors but
 * not all. One pass over the catalogue collects sets and counts, and the checks after the loop
 * judge them. The board is copied into a temporary folder first.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "catalogue/door_table.hpp"
#include "files/dos_files.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

// Accepts two digits, '-', two digits, '-', two digits, a blank and then digits to the end, as in
// "12-22-26 512". The length test comes first because it makes the fixed positions valid and
// ensures at least one digit of count.
bool IsUsageItem(const std::string& line) {
  if (line.size() < 10 || line[2] != '-' || line[5] != '-' || line[8] != ' ') return false;
  for (std::size_t at : {0, 1, 3, 4, 6, 7}) {
    // std::isdigit is undefined for negative values other than EOF, which a plain char can hold.
    if (!std::isdigit(static_cast<unsigned char>(line[at]))) return false;
  }
  for (std::size_t at = 9; at < line.size(); ++at) {
    if (!std::isdigit(static_cast<unsigned char>(line[at]))) return false;
  }
  return true;
}

TEST(SampleBoard, HoldsEveryKindOfDoorAndAUsageFileForMost) {
  TempFolder folder;
  CopyTree(ZOLMA_SOURCE_DIR "/examples/board", "board");
  std::vector<std::string> lines = ReadTextLines("board\\zolma.cfg", "test");
  ASSERT_GE(lines.size(), 20u);
  // The spellings on disk, as the folder lists them (a host that ignores case
  // gives back the name as asked).
  const std::vector<std::string> names = FolderNames("board/PPE");
  const std::set<std::string> spellings(names.begin(), names.end());
  std::set<std::string> categories, highlights;
  int deleted = 0, ppeDoors = 0, withUsage = 0, capitalNames = 0;
  // Door numbers start at 1 and name the usage files, so the first line belongs to 001.lst.
  for (std::size_t n = 1; n <= lines.size(); ++n) {
    const std::string& line = lines[n - 1];
    ASSERT_EQ(line.size(), 80u) << "door " << n;
    DoorEntry door = DoorFromLine(line);
    categories.insert(door.category);
    highlights.insert(door.highlight);
    if (IsDeleted(door)) ++deleted;
    if (door.ppeFlag == "Y") {
      ++ppeDoors;
      EXPECT_NE(door.ppePath, std::string(kPathWidth, ' ')) << "door " << n;
    }
    char name[32];
    std::snprintf(name, sizeof name, "board\\ppe\\%03zu.lst", n);
    // Asked for in small letters and with backslashes; the result is the name to open, and an
    // empty one means that the door has no usage file.
    std::string found = FindOrdinaryFile(name);
    if (found.empty()) continue;
    ++withUsage;
    char capitalName[16];
    std::snprintf(capitalName, sizeof capitalName, "%03zu.LST", n);
    // Looked up in the folder's own listing, so it counts files really spelled in capitals.
    if (spellings.count(capitalName) > 0) ++capitalNames;
    std::vector<std::string> usage = ReadTextLines(name, "test");
    ASSERT_FALSE(usage.empty()) << name;
    EXPECT_TRUE(IsUsageItem(usage[0])) << name << ": " << usage[0];
    EXPECT_TRUE(ReadFileBytes(found).find("\r\n") != std::string::npos) << name;
  }
  EXPECT_EQ(categories, (std::set<std::string>{" ", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  EXPECT_EQ(highlights, (std::set<std::string>{" ", "*", "&", "^"}));
  EXPECT_EQ(deleted, 1);
  EXPECT_GT(ppeDoors, 0);
  EXPECT_GT(withUsage, static_cast<int>(lines.size()) / 2);
  EXPECT_LT(withUsage, static_cast<int>(lines.size()));
  EXPECT_GT(capitalNames, 0);
  // Some names must be in capitals and some not, so that both spellings are met.
  EXPECT_LT(capitalNames, withUsage);
}

}  // namespace
}  // namespace zolma
