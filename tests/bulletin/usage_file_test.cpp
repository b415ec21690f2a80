#include "bulletin/usage_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "support/temp_folder.hpp"
#include "text/text_rules.hpp"

namespace zolma {
namespace {

using namespace std::string_literals;

// The item the bulletin reads from a usage file of these bytes, or no value
// when the file has none ("Input past end of file" at "ReadStatsItem").
std::optional<std::string> ItemOfFile(const std::string& bytes) {
  WriteFileBytes("use.lst", bytes);
  try {
    return ReadStatsItem("use.lst");
  } catch (const RunFailure& failure) {
    // An empty optional alone would hide a failure of another kind, so the message and place are
    // checked before it is returned.
    EXPECT_EQ(failure.message(), kInputPastEnd);
    EXPECT_EQ(failure.place(), "ReadStatsItem");
    return std::nullopt;
  }
}

TEST(ReadStatsItem, FollowsTheItemRule) {
  struct Case {
    const char* what;
    // A std::string, since one case holds a NUL byte; its literals carry the s suffix, without
    // which the text would stop at that byte.
    std::string bytes;
    std::optional<std::string> item;
  };
  // Leading blanks and tabs are skipped. A plain item then runs to a comma, CR, LF, Ctrl-Z or the
  // end of the file and loses its trailing blanks, but not trailing tabs. A quoted item runs to
  // the closing quote, or to Ctrl-Z or the end of the file, and keeps everything. Blanks alone
  // give no value, yet a single tab gives an empty item.
  const Case cases[] = {
      {"date and count", "01-15-96 23\r\nLAST CALLER,NODE 2\r\n", "01-15-96 23"},
      {"ends at a comma", "01-15-96,23\r\n", "01-15-96"},
      {"ends at a CR without its LF", "01-15-96 7\rrest", "01-15-96 7"},
      {"ends at the end of the file", "01-15-96 7", "01-15-96 7"},
      {"quoted", "\"01-15-96 7\"\r\n", "01-15-96 7"},
      {"quoted with a comma", "\"01-15,96 7\",9", "01-15,96 7"},
      {"quoted over a line end", "\"01-15\r\n-96\" 7", "01-15\r\n-96"},
      {"quoted keeps its blanks", "\"  01-15  \"", "  01-15  "},
      {"quoted without its closing quote", "\"01-15-96 7\r\n", "01-15-96 7\r\n"},
      {"empty quotes", "\"\"", ""},
      {"text after the closing quote ignored", "  \"a\"b,c", "a"},
      {"empty first line", "\r\n01-15-96 7\r\n", ""},
      {"a comma first", ",01-15-96", ""},
      {"leading blanks and tabs skipped", "  \t \t01-15-96 5", "01-15-96 5"},
      {"trailing blanks removed", "01-15-96 5    \r\n", "01-15-96 5"},
      {"only blanks are trailing blanks", "01-15-96 5\t \r\n", "01-15-96 5\t"},
      {"inner blanks kept", "01-15-96" + std::string(300, ' ') + "5", "01-15-96" + std::string(300, ' ') + "5"},
      // Linux line ends: a lone LF ends an item as CR does.
      {"ends at a lone LF", "12-22-26 512\n14:05\n", "12-22-26 512"},
      {"ends at CR LF", "12-22-26 512\r\n14:05\r\n", "12-22-26 512"},
      {"ends at LF CR", "12-22-26 512\n\r14:05", "12-22-26 512"},
      {"an LF inside the item ends it", "01-15\n-96 5\n\r\n", "01-15"},
      {"trailing blanks before an LF removed", "01-15-96 5   \n9", "01-15-96 5"},
      {"an empty first line of LF ends", "\n01-15-96 5\n", ""},
      {"blanks then an LF", "   \n01-15-96 5", ""},
      {"an LF in quotes kept", "\"01-15\n-96\" 7\n", "01-15\n-96"},
      {"an LF beyond the first fill", "12-21-26 9" + std::string(150000, ' ') + "\n77", "12-21-26 9"},
      {"Ctrl-Z ends the file", "01-15-96 5\x1a,junk", "01-15-96 5"},
      {"Ctrl-Z inside quotes ends the file", "\"01-15\x1a-96\"", "01-15"},
      {"a NUL byte is an ordinary character", "01\0-15"s, "01\0-15"s},
      {"high bytes kept", "\xB3\xFF 9", "\xB3\xFF 9"},
      {"a tab alone is an empty item", "\t", ""},
      {"a line feed alone is an empty item", "\n", ""},
      {"empty file", "", std::nullopt},
      {"blanks only", "      ", std::nullopt},
      {"blanks then Ctrl-Z", "   \x1a 01-15-96", std::nullopt},
      {"Ctrl-Z first", "\x1a" "01-15-96 5", std::nullopt},
      // The file is read through a buffer: items that begin, run or end
      // beyond its first fill.
      {"after many leading blanks", std::string(200000, ' ') + "12-21-26 9\r\n", "12-21-26 9"},
      {"quoted across refills", "\"12-21-26" + std::string(150000, ' ') + "9\"",
       "12-21-26" + std::string(150000, ' ') + "9"},
      {"trailing blanks across refills", "12-21-26 9" + std::string(150000, ' ') + "\r\n", "12-21-26 9"},
      {"blanks only across refills", std::string(200000, ' '), std::nullopt},
  };
  // One folder serves the whole table, as each case overwrites use.lst.
  TempFolder folder;
  for (const Case& c : cases) {
    EXPECT_EQ(ItemOfFile(c.bytes), c.item) << c.what;
  }
}

// Bytes fed in runs, cut anywhere, give the item that bytes fed one at a
// time give: blanks held across a cut, a quote on either side of one, the
// limit reached inside a run.
TEST(UsageItemScanner, RunsCutAnywhereGiveTheItemOfSingleBytes) {
  const std::string limit(kUsageItemLimit - 3, 'x');
  const std::string inputs[] = {
      "12-21-26 42\r\n",     "  \t 12-21-26 42  ,x",  "\"a, b\r\nc\" d",    "a   b   \n",
      "   ",                   "",                     "\"unended",           "x,y",
      " \t\"\"rest",          "a\rb",                 "tail blanks      ",  "\x1a\x01\xff z ,",
      limit + "  abcdef",     "\"" + limit + "abcdef\"", limit + "ab",     limit + "     ",
      // Ended inside the bytes: below the limit, at it, and above it.
      limit + "ab   ,x",      limit + "abc,x",        limit + "abcd\r\n",  "\"" + limit + "ab\"",
      "\"" + limit + "abc\"", "  x  ,",               "\t,",                "\"\"",
  };
  for (const std::string& input : inputs) {
    UsageItemScanner single;
    bool singleDone = false;
    for (char c : input) {
      if (single.Feed(static_cast<unsigned char>(c))) {
        singleDone = true;
        break;
      }
    }
    std::vector<std::size_t> cuts;
    for (std::size_t cut = 0; cut <= input.size(); ++cut) {
      if (input.size() < 64 || cut < 8 || cut + 12 > input.size()) cuts.push_back(cut);
    }
    for (std::size_t cut : cuts) {
      UsageItemScanner runs;
      const bool done = runs.Feed(std::string_view(input).substr(0, cut)) ||
                        runs.Feed(std::string_view(input).substr(cut));
      ASSERT_EQ(done, singleDone) << input.substr(0, 40) << " cut at " << cut;
      ASSERT_EQ(runs.item(), single.item()) << input.substr(0, 40) << " cut at " << cut;
      ASSERT_EQ(runs.End(), single.End()) << input.substr(0, 40) << " cut at " << cut;
    }
  }
}

TEST(UsageCount, FromTheNinthCharacterHeldWithinASingle) {
  struct Case {
    std::string item;
    float count;
  };
  // The count is read from the ninth character on, so "01-15-9623" gives 23 without a separator.
  // Blanks between digits are skipped ("1 2" is 12), &H marks hexadecimal, and text that is no
  // number or is absent gives 0. Values too large for a float are held at FLT_MAX with their sign,
  // even 1D400, which is too large for a double as well.
  const Case cases[] = {
      {"01-15-96 23", 23},
      {"01-15-96", 0},
      {"01-15", 0},
      {"01-15-9623", 23},
      {"01-15-96 no count", 0},
      {"01-15-96  1 2", 12},
      {"01-15-96 &H1F", 31},
      {"01-15-96 1E40", FLT_MAX},
      {"01-15-96 -1E40", -FLT_MAX},
      {"01-15-96 1D400", FLT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(UsageCount(c.item), c.count) << c.item;
}

// A count of digits alone is the number the number syntax gives it.
TEST(UsageCount, DigitsAloneAreTheNumberTheSyntaxGives) {
  std::vector<std::string> counts = {"0", "7", "0007", " 42", "\t 42", "\r\n9", "999999999999999",
                                     "9999999999999999", "123456789012345678901", "16777217", "  000000000000000001",
                                     "340282356779733661637539395458142568448", "42 ", "4 2", "42!", "+42", "-42"};
  std::uint64_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    const int digits = 1 + static_cast<int>((seed >> 33) % 17);
    std::string count = (seed >> 60) % 2 == 0 ? " " : "";
    std::uint64_t bits = seed;
    for (int d = 0; d < digits; ++d) {
      count.push_back(static_cast<char>('0' + bits % 10));
      bits = bits / 10 * 7 + 3;
    }
    counts.push_back(count);
  }
  for (const std::string& count : counts) {
    constexpr double kLargest = FLT_MAX;
    const float bySyntax = static_cast<float>(std::clamp(TextValue(count), -kLargest, kLargest));
    EXPECT_EQ(UsageCount("01-15-96" + count), bySyntax) << count;
  }
}

// One name made for door after door, or for doors in any order, in one
// folder or another, is always the door's name.
TEST(SetStatsFileName, ANameMadeAgainIsTheDoorsName) {
  std::string name;
  for (int door = 1; door <= 12000; ++door) {
    SetStatsFileName(name, "PPE\\", door);
    ASSERT_EQ(name, StatsFileName("PPE\\", door));
  }
  const struct {
    std::string statsDir;
    int door;
  } steps[] = {
      {"PPE\\", 99},        {"PPE\\", 100},   {"PPE\\", 999},     {"PPE\\", 1000},   {"PPE\\", 1002},
      {"PPE\\", 1001},      {"", 1002},        {"", 1003},          {"C:\\B\\", 1004}, {"C:\\B\\", 1005},
      {"C:\\", 1006},       {"PPE\\", 0},     {"PPE\\", 1},       {"PPE\\", -5},     {"PPE\\", -4},
      {"PPE\\", 999999999}, {"PPE\\", 1000000000}, {"PPE\\", 1000000001}, {"lst", 7}, {"lst", 8},
  };
  for (const auto& step : steps) {
    SetStatsFileName(name, step.statsDir, step.door);
    EXPECT_EQ(name, StatsFileName(step.statsDir, step.door)) << step.statsDir << step.door;
  }
  for (std::string written : {"PPE\\0042.lst", "PPE\\04x.lst", "PPE\\041.LST", "PPE\\41.lst", "QQE\\041.lst"}) {
    SetStatsFileName(written, "PPE\\", 42);
    EXPECT_EQ(written, "PPE\\042.lst");
  }
}

TEST(StatsFileName, NumberWithThreeDigitsAtLeast) {
  struct Case {
    std::string statsDir;
    int door;
    std::string name;
  };
  // Zeros fill the number up to three digits, so 45 becomes "045", while longer numbers are not
  // cut. The folder is put in front as it stands and must already end in its backslash.
  const Case cases[] = {
      {"C:\\PCB\\PPE\\", 7, "C:\\PCB\\PPE\\007.lst"},
      {"PPE\\", 45, "PPE\\045.lst"},
      {"PPE\\", 123, "PPE\\123.lst"},
      {"PPE\\", 1000, "PPE\\1000.lst"},
      {"ppe\\", 12345, "ppe\\12345.lst"},
  };
  for (const Case& c : cases) EXPECT_EQ(StatsFileName(c.statsDir, c.door), c.name) << c.door;
}

TEST(UsageFileDoor, TheDoorWhoseFileAnEntryIsInSomeSpelling) {
  struct Case {
    std::string entry;
    int door;
    unsigned smallLetters;
  } cases[] = {
      {"001.lst", 1, 7},        {"001.LST", 1, 0},     {"042.LsT", 42, 2},     {"999.lST", 999, 4},
      {"1000.lst", 1000, 7},    {"123456789.LST", 123456789, 0},
      {"000.lst", 0, 0},        // no door 0
      {"0042.lst", 0, 0},       // four digits with a leading zero are no door's name
      {"01.lst", 0, 0},         {"1.lst", 0, 0},       {"1234567890.lst", 0, 0},
      {"001.ls", 0, 0},         {"001.lstx", 0, 0},    {"001lst", 0, 0},       {"001.l5t", 0, 0},
      {"001.kst", 0, 0},        {"001.lst ", 0, 0},    {" 001.lst", 0, 0},     {".001.lst", 0, 0},
      {"", 0, 0},               {"OTHER1.PPE", 0, 0},
  };
  for (const Case& c : cases) {
    unsigned small = 99;
    EXPECT_EQ(UsageFileDoor(c.entry, small), c.door) << c.entry;
    if (c.door != 0) {
      EXPECT_EQ(small, c.smallLetters) << c.entry;
    }
  }
}

// The listing is taken once the failed opens so far have paid an eighth of
// it and those still to come, at the rate so far, would pay for it whole.
TEST(ListingPaysOff, WhenTheFailedOpensToComeCostMoreThanTheListing) {
  struct Case {
    std::uint64_t failedOpens;
    int doorsDone;
    int doorCount;
    std::uint64_t entries;
    bool pays;
  } cases[] = {
      {8, 10, 50000, 55000, false},        // one door in ten so far: not yet an eighth of the listing
      {2296, 2870, 50000, 55000, true},    // an eighth paid, and the rest of the board to come
      {2296, 2870, 3000, 55000, false},    // an eighth paid, but few doors left
      {400, 500, 500, 5450, false},        // the last door
      {392, 490, 500, 5450, false},        // a small board never pays for a large folder
      {8, 1, 500000, 5500000, false},      // one early door without a file
      {8, 3, 1000, 20, true},              // a small folder pays off at once
      {0, 10, 1000, 20, false},            // no door without a file
      {8, 0, 1000, 20, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListingPaysOff(c.failedOpens, c.doorsDone, c.doorCount, c.entries), c.pays)
        << c.failedOpens << " " << c.doorsDone << " " << c.doorCount << " " << c.entries;
  }
}

}  // namespace
}  // namespace zolma
