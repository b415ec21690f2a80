/*
 * Runs the bulletin generator on a scripted console and checks the screen and colours it leaves,
 * the door lines it writes, and what stands in the folder after a failure. A test that gets as far
 * as the catalogue writes zolma.cfg, adds usage files named after door numbers where it needs
 * them, and reads BLT9 back through DoorLines. A door's number is the place of its line in the
 * catalogue, counted from 1, so the order of the lines decides which usage file belongs to which
 * door. Two tests call a single step instead of the whole run: ShowBanner and LoadDoorNames.
 */
#include "bulletin/bulletin_run.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bulletin/bulletin_file.hpp"
#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "console/text_console.hpp"
#include "support/scripted_device.hpp"
#include "support/temp_folder.hpp"
#include "support/test_file_system.hpp"
#include "bulletin_run_harness.hpp"

namespace zolma {
namespace {

// Whole attribute bytes with a background of zero, so comparing with one of them also demands a
// black background.
constexpr std::uint8_t kGrey = 7;
constexpr std::uint8_t kLightCyan = 11;
constexpr std::uint8_t kYellow = 14;
constexpr std::uint8_t kWhite = 15;

// Cuts as well as fills: a text longer than width loses its end.
std::string Pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A catalogue line of the current layout for a door of that description.
std::string CatalogueLine(const std::string& description) {
  // The description takes exactly the first 41 characters, so the comma is the first character
  // that must not get into the door's name. The blanks that fill it up belong to the name and
  // return in the expected lines.
  return Pad(description, 41) + ",C:\\PCB\\PPE\\DOOR\\       ,1,!,*,    DOOR";
}

TEST_F(BulletinRunTest, EmptyCommandLineShowsTheUsageScreenInTheStartingColours) {
  EXPECT_EQ(Run(""), 0);
  const std::string example = "Example: ZOLMABLT C:\\PCB\\PPE  C:\\PCB\\GEN\\BLT9";
  const std::string rows[] = {
      "Missing command line options",
      "",
      example,
      std::string(18, ' ') + std::string(10, '^') + " - Only the Path to ZOLMA.CFG",
      "",
      example,
      std::string(30, ' ') + std::string(15, '^') + " - Bulletin to be created",
  };
  for (int row = 1; row <= 25; ++row) {
    // The seven texts stand on rows 10 to 16, and any other row must be empty.
    std::string expected = row >= 10 && row <= 16 ? rows[row - 10] : "";
    EXPECT_EQ(Row(row), expected) << "row " << row;
  }
  EXPECT_EQ(AttributeAt(10, 1), kGrey);
  EXPECT_EQ(console.CursorRow(), 17);
  EXPECT_EQ(console.CursorColumn(), 1);
  // Checks the expected text itself: the markers above start after 18 and 30 blanks, and the two
  // paths they underline must start at the same offsets.
  EXPECT_EQ(example.find("C:\\PCB\\PPE"), 18u);
  EXPECT_EQ(example.find("C:\\PCB\\GEN"), 30u);
}

TEST_F(BulletinRunTest, OneWordClearsTheBannerForTheUsageScreenInWhite) {
  // One word and nothing after it counts as missing options; the same word with blanks behind it
  // gets another message, as the next test shows.
  EXPECT_EQ(Run("PPE"), 0);
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(10), "Missing command line options");
  EXPECT_EQ(AttributeAt(10, 1), kWhite);
  // Column 31 holds the first marker under the bulletin's name, after 30 blanks.
  EXPECT_EQ(AttributeAt(16, 31), kWhite);
  // The banner is gone from the screen but still in what the device was sent, which shows that it
  // was drawn first and then cleared.
  EXPECT_NE(device.cursorText().find("ZOLMA Bulletin Generator"), std::string::npos);
}

TEST_F(BulletinRunTest, AWordFollowedByBlanksIsAMissingName) {
  // No catalogue: the message comes before anything is read.
  EXPECT_EQ(Run("PPE   "), 0);
  EXPECT_EQ(Row(1), "Missing Path and bulletin name to be created");
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(Row(row), "") << "row " << row;
  // Nothing was created either, although the run returned 0.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{});
}

TEST_F(BulletinRunTest, BannerRowsColoursAndCursor) {
  // Called by itself, because a run that succeeds clears the banner before it ends.
  BulletinRun(console, "PPE BLT9").ShowBanner();
  struct Line {
    int margin;
    std::string text;
    std::uint8_t attribute;
  };
  const Line lines[] = {
      {28, "ZOLMA Bulletin Generator", kLightCyan},
      {26, "Door usage for the bulletin", kYellow},
      {19, "Reads the usage files, writes the bulletin", kWhite},
  };
  for (int row = 1; row <= 3; ++row) {
    const Line& line = lines[row - 1];
    EXPECT_EQ(Row(row), std::string(line.margin, ' ') + line.text) << "row " << row;
    EXPECT_EQ(AttributeAt(row, line.margin + 1), line.attribute) << "row " << row;
    // Column 1 lies in the left margin, so the blanks before the text must carry the line's colour
    // too.
    EXPECT_EQ(AttributeAt(row, 1), line.attribute) << "row " << row;
  }
  EXPECT_EQ(console.CursorRow(), 4);
  EXPECT_EQ(console.CursorColumn(), 1);
}

TEST_F(BulletinRunTest, EmptyCatalogueGivesTheFixedLinesAndBye) {
  WriteFileBytes("zolma.cfg", "");
  EXPECT_EQ(Run("PPE BLT9"), 0);
  EXPECT_EQ(ReadFileBytes("BLT9"), BulletinBytes(BulletinTable{}));
  EXPECT_EQ(ReadFileBytes("BLT9").size(), 357u);
  EXPECT_EQ(Row(1), "Bye!");
  EXPECT_EQ(AttributeAt(1, 1), kGrey);
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(Row(row), "") << "row " << row;
  // 28 is the title's own margin, so nothing else was written at the cursor before the banner.
  EXPECT_EQ(device.cursorText().find("ZOLMA Bulletin Generator"), 28u);
}

TEST_F(BulletinRunTest, DoorLinesWithAndWithoutUsageData) {
  // A catalogue line with fewer fields after the name; the name is still its first 41 characters.
  const std::string older = Pad("Older Layout Door", 41) + ",C:\\PCB\\PPE\\OLD\\       ,1,Y";
  WriteFileBytes("zolma.cfg", TextFile({
                                  CatalogueLine("Ember Knight"),
                                  "",
                                  "Chat",
                                  older,
                                  CatalogueLine("Quoted"),
                                  CatalogueLine("Short Date"),
                                  CatalogueLine("Comma"),
                                  CatalogueLine("Missing After Found"),
                                  CatalogueLine("Big Count"),
                                  CatalogueLine("Empty Line"),
                                  CatalogueLine("Line Over"),
                                  CatalogueLine("Tab Only"),
                                  CatalogueLine("Linux Line Ends"),
                              }));
  // Only the first value of a usage file counts. Its first eight characters are the date and the
  // rest is the count: "12-21-26 143" gives 12-21-26 and 143.
  WriteFileBytes("PPE/001.LST", "12-21-26 143\r\nLAST CALLER,NODE 2\r\n");
  WriteFileBytes("PPE/002.lst", "12-20-26 0\r\n");
  WriteFileBytes("PPE/003.lst", "12-19-26 -5\r\n");
  WriteFileBytes("PPE/004.lst", "12-18-26 12.5\r\n");
  // Blanks before a quote are skipped, and the value ends at the closing quote, so ",more" is left
  // out.
  WriteFileBytes("PPE/005.lst", "  \"01-15-96 7\",more\r\n");
  // With a short date the eight characters take in the count as well: the date becomes "01-15 9"
  // and nothing is left, which counts as 0.
  WriteFileBytes("PPE/006.lst", "01-15 9\r\n");
  // Outside quotes a comma ends the value, so the 23 behind it is never seen.
  WriteFileBytes("PPE/007.lst", "01-15-96,23\r\n");
  // Too large for a float: the field shows the end of the largest one, 3.402823E+38.
  WriteFileBytes("PPE/009.lst", "01-15-96 1E40\r\n");
  // An empty first line is a value of its own, with an empty date and a count of 0; the second
  // line is not read in its place.
  WriteFileBytes("PPE/010.lst", "\r\n01-15-96 5\r\n");
  // Inside quotes a line end belongs to the value. The date is then 01-1, CR, LF and 96, eight
  // characters in all, and the two control bytes show as blanks.
  WriteFileBytes("PPE/011.lst", "\"01-1\r\n96 3\"\r\n");
  WriteFileBytes("PPE/012.lst", "\t\r\n");
  // A lone LF ends the value as CR LF does.
  WriteFileBytes("PPE/013.lst", "12-22-26 512\n14:05\n");

  EXPECT_EQ(Run("PPE BLT9"), 0);
  const std::string gap = "     ";
  // Door 8 has no usage file, so both its fields are empty and not even the five blanks appear;
  // door 9 shows that the run goes on reading after the gap.
  const std::vector<std::string> expected = {
      DoorLine("  1", Pad("Ember Knight", 41), gap + "12-21-26", gap + "     143"),
      DoorLine("  2", "", gap + "12-20-26", gap + "       0"),
      DoorLine("  3", "Chat", gap + "12-19-26", gap + "      -5"),
      DoorLine("  4", Pad("Older Layout Door", 41), gap + "12-18-26", gap + "    12.5"),
      DoorLine("  5", Pad("Quoted", 41), gap + "01-15-96", gap + "       7"),
      DoorLine("  6", Pad("Short Date", 41), gap + "01-15 9", gap + "       0"),
      DoorLine("  7", Pad("Comma", 41), gap + "01-15-96", gap + "       0"),
      DoorLine("  8", Pad("Missing After Found", 41)),
      DoorLine("  9", Pad("Big Count", 41), gap + "01-15-96", gap + "2823E+38"),
      DoorLine(" 10", Pad("Empty Line", 41), gap, gap + "       0"),
      DoorLine(" 11", Pad("Line Over", 41), gap + "01-1  96", gap + "       3"),
      DoorLine(" 12", Pad("Tab Only", 41), gap, gap + "       0"),
      DoorLine(" 13", Pad("Linux Line Ends", 41), gap + "12-22-26", gap + "     512"),
  };
  EXPECT_EQ(DoorLines(ReadFileBytes("BLT9")), expected);
}

TEST_F(BulletinRunTest, DoorNamesShowInWhiteBelowTheBannerUntilAFailure) {
  WriteFileBytes("zolma.cfg", TextFile({CatalogueLine("First Door"), "", "Third", CatalogueLine("Fourth")}));
  WriteFileBytes("PPE/001.lst", "12-21-26 1\r\n");
  // A usage file that exists but is empty ends the run, whereas a missing one only leaves the door
  // without data.
  WriteFileBytes("PPE/004.lst", "");
  WriteFileBytes("BLT9", "old\r\n");
  try {
    Run("PPE BLT9");
    ADD_FAILURE() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), "Input past end of file");
  }
  EXPECT_EQ(Row(1), std::string(28, ' ') + "ZOLMA Bulletin Generator");
  EXPECT_EQ(Row(4), "First Door");
  // The empty catalogue line is door 2 and takes up a row of its own.
  EXPECT_EQ(Row(5), "");
  EXPECT_EQ(Row(6), "Third");
  // Door 4's usage file fails before its name is shown, so the cursor still waits on row 7.
  EXPECT_EQ(Row(7), "");
  EXPECT_EQ(AttributeAt(4, 1), kWhite);
  EXPECT_EQ(AttributeAt(6, 5), kWhite);
  EXPECT_EQ(console.CursorRow(), 7);
  EXPECT_EQ(ReadFileBytes("BLT9"), "old\r\n");
}

// A board large enough that the bulletin goes out in many pieces: a usage
// file that fails late in the run leaves the old bulletin and nothing else.
TEST_F(BulletinRunTest, AFailureAfterPiecesWereWrittenLeavesTheOldBulletin) {
  std::vector<std::string> lines;
  for (int door = 1; door <= 6000; ++door) lines.push_back(CatalogueLine("Door " + std::to_string(door)));
  WriteFileBytes("zolma.cfg", TextFile(lines));
  WriteFileBytes("PPE/001.lst", "12-21-26 1\r\n");
  // Some 319,000 bytes of bulletin belong to the 4999 doors before this one, which is what makes
  // earlier writes likely.
  WriteFileBytes("PPE/5000.lst", "");
  WriteFileBytes("BLT9", "old\r\n");
  // Taken before the run, so a temporary file left in the folder would make the lists differ.
  const std::vector<std::string> before = FolderNames();
  TestFileSystem files;
  EXPECT_EQ(FailureOf([&] { Run("PPE BLT9"); }), "Input past end of file");
  // Without this check the test could pass on a run that failed before it wrote anything.
  EXPECT_GT(files.writeSizes().size(), 1u) << "the failure came before pieces were written";
  EXPECT_EQ(ReadFileBytes("BLT9"), "old\r\n");
  EXPECT_EQ(FolderNames(), before);
}

// CR LF, a lone CR and a lone LF each end a door's line; a last line without
// an end is a door too, and so is an empty line.
TEST_F(BulletinRunTest, LineEndsOfEveryKindEndADoor) {
  struct Case {
    const char* name;
    std::string catalogue;
    std::vector<std::string> doors;
  };
  // In the first case CR LF after Three is one end, and each of the two CRs behind it ends an
  // empty line, so Six is door 6. LF CR is two ends, not one. An end at the very end of the file
  // does not start another door.
  const Case cases[] = {
      {"mixed ends", "One\rTwo\nThree\r\n\r\rSix", {"One", "Two", "Three", "", "", "Six"}},
      {"a CR at the very end", "One\r", {"One"}},
      {"LF CR", "One\n\rThree\n", {"One", "", "Three"}},
      {"ends only", "\r\n\n\r", {"", "", ""}},
      {"one line without an end", "Alone", {"Alone"}},
  };
  for (const Case& c : cases) {
    WriteFileBytes("zolma.cfg", c.catalogue);
    // The usage folder does not exist, so the lines hold only number and name. Each case replaces
    // the bulletin of the one before.
    EXPECT_EQ(Run("NOWHERE BLT9"), 0) << c.name;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < c.doors.size(); ++i) expected.push_back(DoorLine(DoorNumberText(static_cast<int>(i) + 1), c.doors[i]));
    EXPECT_EQ(DoorLines(ReadFileBytes("BLT9")), expected) << c.name;
  }
}

TEST_F(BulletinRunTest, MissingUsageFolderListsEveryDoorWithoutData) {
  WriteFileBytes("zolma.cfg", TextFile({"One", "Two"}));
  EXPECT_EQ(Run("NOWHERE BLT9"), 0);
  EXPECT_EQ(DoorLines(ReadFileBytes("BLT9")), (std::vector<std::string>{DoorLine("  1", "One"), DoorLine("  2", "Two")}));
}

// The board too stops at a byte 26, so the bulletin keeps the rule; what
// follows one is the sysop's, and the run says so.
TEST_F(BulletinRunTest, AnEndMarkInsideTheCatalogueIsWarnedOf) {
  struct Case {
    const char* name;
    std::string catalogue;
    std::vector<std::string> warnings;
    std::size_t doors;
  };
  const std::string four = TextFile({"One", "Two", "Three", "Four"});
  std::filesystem::create_directory("PPE");
  // The "Fi" before the mark is still a door, hence five; Six and Seven are lost, and the warning
  // names the line. A mark with nothing behind it gives neither a door nor a warning.
  const Case cases[] = {
      {"inside line 5", four + "Fi\x1a" "ve\r\n" + TextFile({"Six", "Seven"}),
       {"ZOLMA.CFG ends at a Ctrl-Z in line 5; what follows it is not in the bulletin"}, 5},
      {"at the end of the file", four + "\x1a", {}, 4},
      {"none", four, {}, 4},
  };
  for (const Case& c : cases) {
    WriteFileBytes("zolma.cfg", c.catalogue);
    std::vector<std::string> warnings;
    EXPECT_EQ(BulletinRun(console, "PPE BLT9", &warnings).Run(), 0) << c.name;
    // Comparing the whole list also catches a warning too many.
    EXPECT_EQ(warnings, c.warnings) << c.name;
    EXPECT_EQ(DoorLines(ReadFileBytes("BLT9")).size(), c.doors) << c.name;
  }
}

TEST_F(BulletinRunTest, CatalogueOfMoreThanFiveHundredLines) {
  std::vector<std::string> lines;
  for (int door = 1; door <= 1001; ++door) lines.push_back("Door " + std::to_string(door));
  WriteFileBytes("zolma.cfg", TextFile(lines));
  // Usage files on both sides of the five hundredth line, and one whose name needs four digits;
  // doors 499 and 1001 have none and must not pick up a neighbour's data.
  WriteFileBytes("PPE/500.lst", "12-21-26 5\r\n");
  WriteFileBytes("PPE/501.lst", "12-21-26 6\r\n");
  WriteFileBytes("PPE/1000.LST", "12-21-26 7\r\n");

  EXPECT_EQ(Run("PPE BLT9"), 0);
  const std::vector<std::string> doors = DoorLines(ReadFileBytes("BLT9"));
  ASSERT_EQ(doors.size(), 1001u);
  // The index is the door number less one.
  EXPECT_EQ(doors[498], DoorLine("499", "Door 499"));
  EXPECT_EQ(doors[499], DoorLine("500", "Door 500", "     12-21-26", "            5"));
  EXPECT_EQ(doors[500], DoorLine("501", "Door 501", "     12-21-26", "            6"));
  EXPECT_EQ(doors[999], DoorLine("1000", "Door 1000", "     12-21-26", "            7"));
  EXPECT_EQ(doors[1000], DoorLine("1001", "Door 1001"));
}

TEST_F(BulletinRunTest, NamesAreTheFirstFortyOneCharactersOfEachLine) {
  struct Case {
    std::string line;
    std::string name;
  };
  // Nothing but the length is changed: a long line is cut at 41, a short one is not filled up, and
  // leading blanks and the word DELETED stay.
  const Case cases[] = {
      {CatalogueLine("Games"), Pad("Games", 41)},
      {std::string(60, 'x'), std::string(41, 'x')},
      {"Short", "Short"},
      {"", ""},
      {"Deleted Door - DELETED", "Deleted Door - DELETED"},
      {"   Leading", "   Leading"},
  };
  std::string bytes;
  for (const Case& c : cases) bytes += c.line + "\r\n";
  // Byte 26 ends this line in place of CR LF, and what follows it is no door, so the table has one
  // row more than there are cases. The literal is split because the A of "After" is a hex digit
  // and would be taken into the escape.
  WriteFileBytes("zolma.cfg", bytes + "Last without its line end\x1a" "After Ctrl-Z\r\n");
  BulletinTable table;
  LoadDoorNames(table);
  ASSERT_EQ(table.rowCount(), static_cast<int>(std::size(cases)) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(table.rows[i].doorName, cases[i].name) << i;
  EXPECT_EQ(table.rows.back().doorName, "Last without its line end");
}

}  // namespace
}  // namespace zolma
