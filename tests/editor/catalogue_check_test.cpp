/*
 * Builds catalogue texts and checks which findings CheckCatalogue gives for them, each a line
 * number counted from 1 and a message. A helper pads the fields to a full 80-column line, and the
 * tests then spoil single details of such lines. Findings are compared as whole ordered lists, so
 * a surplus finding, a missing one or a changed order fails just as a wrong word does.
 */
#include "editor/catalogue_check.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/door_table.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

// A line of the current layout with each field at its width.
std::string Line(std::string description, std::string path, char category, char ppe, char highlight,
                 std::string shortcut) {
  // With widths of 41, 23 and 8, three one-byte flags and five commas, a line has 41 + 23 + 8 + 3
  // + 5 = 80 columns. resize also cuts, so a longer description or path loses its end.
  description.resize(kDescriptionWidth, ' ');
  path.resize(kPathWidth, ' ');
  // The blanks go in front to right-align the shortcut: "SEP" gets five. It may have at most 8
  // characters, as the unsigned subtraction would wrap round for more.
  shortcut = std::string(kShortcutWidth - shortcut.size(), ' ') + shortcut;
  return description + "," + path + "," + category + "," + ppe + "," + highlight + "," + shortcut;
}

TEST(CatalogueCheck, TheSampleBoardHasNothingToFind) {
  const std::string sample = ReadFileBytes(std::string(ZOLMA_SOURCE_DIR) + "/examples/board/zolma.cfg");
  EXPECT_EQ(CheckCatalogue(sample), std::vector<CatalogueFinding>{});
  EXPECT_EQ(CheckCatalogue(""), std::vector<CatalogueFinding>{});
  // A Ctrl-Z that only ends the file, as DOS editors wrote it, hides nothing.
  EXPECT_EQ(CheckCatalogue(sample + "\x1a\x1a\r\n"), std::vector<CatalogueFinding>{});
  const std::string line = sample.substr(0, 82);
  EXPECT_EQ(CheckCatalogue(line + "\x1a\r\n" + line + line),
            (std::vector<CatalogueFinding>{
                {2, "a Ctrl-Z ends the file here: no reader sees the 2 lines after it, and a save drops them"}}));
}

// One catalogue that holds every problem, one each.
TEST(CatalogueCheck, FindsEachProblemOnItsLine) {
  std::string file;
  file += Line("Fine door", "C:\\PPE\\FINE\\", '1', '!', '*', "FINE") + "\r\n";            // 1
  // The cut takes the last letter of the shortcut, yet the width is the one finding expected for
  // this line.
  file += Line("Short line", "", '2', ' ', ' ', "SHORT").substr(0, 79) + "\r\n";           // 2
  file += Line("LF alone", "", '2', ' ', ' ', "LF") + "\n";                                // 3
  file += Line("CR alone", "", '2', ' ', ' ', "CR") + "\r";                                // 4
  std::string moved = Line("Separator", "", '2', ' ', ' ', "SEP");
  // Index 41 is the comma after the description; the message counts columns from 1 and calls it
  // 42.
  moved[41] = ';';
  file += moved + "\r\n";                                                                   // 5
  file += Line("Category", "", 'X', ' ', ' ', "CAT") + "\r\n";                             // 6
  // A flag other than "!" also makes the door no PPE, so its path gives a second finding on the
  // same line.
  file += Line("PPE flag", "C:\\PPE\\", '3', 'Y', ' ', "FLAG") + "\r\n";                   // 7
  file += Line("Highlight", "", '3', ' ', '#', "HIGH") + "\r\n";                           // 8
  file += Line("Small letters", "", '3', ' ', ' ', "small") + "\r\n";                     // 9
  // The first 72 columns run through the comma before the shortcut, so the eight new bytes fill
  // exactly the shortcut field.
  file += Line("Left-aligned", "", '3', ' ', ' ', "") .substr(0, 72) + "LEFT    \r\n";    // 10
  file += Line("Path, no PPE", "C:\\PPE\\X\\", '3', ' ', ' ', "NOPPE") + "\r\n";          // 11
  file += Line("Same shortcut", "", '4', ' ', ' ', "FINE") + "\r\n";                      // 12
  file += Line("Old one - DELETED", "", '4', ' ', ' ', "FINE") + "\r\n";                  // 13
  file += Line("No line end", "", '4', ' ', ' ', "LAST");                                 // 14
  file += "\x1a" "left over\r\n";
  const std::vector<CatalogueFinding> expected = {
      {2, "79 columns, not 80"},
      {3, "ends in LF alone, not CR LF"},
      {4, "ends in CR alone, not CR LF"},
      {5, "separator out of place: column 42 holds \";\", not \",\""},
      {6, "category \"X\" is not 1 to 9 or blank"},
      {7, "PPE flag \"Y\" is not \"!\" or blank"},
      {7, "PPE path \"C:\\PPE\\\" on a door that is no PPE"},
      {8, "highlight \"#\" is not *, &, ^ or blank"},
      {9, "shortcut \"   small\" is not in capitals"},
      {10, "shortcut \"LEFT    \" is not right-aligned"},
      {11, "PPE path \"C:\\PPE\\X\\\" on a door that is no PPE"},
      {12, "shortcut \"FINE\" is door 1's too: a caller's command opens only the first"},
      {14, "has no line end (CR LF)"},
      {14, "a Ctrl-Z ends the file here: no reader sees the rest of this line, and a save drops it"},
  };
  EXPECT_EQ(CheckCatalogue(file), expected);
  EXPECT_EQ(FindingLines("zolma.cfg", {expected[0], expected[1]}),
            "zolma.cfg:2: 79 columns, not 80\nzolma.cfg:3: ends in LF alone, not CR LF\n");
}

// The first line's 56 columns decide the layout for the whole file: the second line gets no width
// finding, though its lone LF is still reported.
TEST(CatalogueCheck, TheOlderLayoutIsOneFinding) {
  std::string older(56, ' ');
  older.replace(0, 4, "Door");
  EXPECT_EQ(CheckCatalogue(older + "\r\n" + older + "\n"),
            (std::vector<CatalogueFinding>{
                {1, "the older layout (the first line is 56 columns, not 80): the editor converts the file"},
                {2, "ends in LF alone, not CR LF"}}));
}

TEST(CatalogueCheck, ControlBytesAreNeverShown) {
  std::string line = Line("Door", "", '\x1b', ' ', ' ', "D");
  const std::vector<CatalogueFinding> found = CheckCatalogue(line + "\r\n");
  ASSERT_EQ(found.size(), 1u);
  // The escape byte given as the category must come out as "?", so that printing a finding cannot
  // send a control to the terminal.
  EXPECT_EQ(found[0].what, "category \"?\" is not 1 to 9 or blank");
}

}  // namespace
}  // namespace zolma
