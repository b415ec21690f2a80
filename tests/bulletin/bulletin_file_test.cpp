/*
 * Pins down the bulletin byte by byte: the text of its fields, its fixed lines, the line of a
 * door, and how a finished file takes the place of an older one. The tests compare whole strings,
 * so one shifted blank or colour code is enough to fail. Pad builds door names of full width and
 * Lines takes the finished bytes apart again. PutDoorLine is held against BulletinBytes, so that
 * the two ways of making a door line cannot drift apart. The tests that write files do so in a
 * TempFolder.
 */
#include "bulletin/bulletin_file.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "support/temp_folder.hpp"
#include "support/test_file_system.hpp"

namespace zolma {
namespace {

// Fills with blanks to 41 characters, the width of a full door name; a longer name would be cut
// there.
std::string Pad(std::string name) {
  name.resize(41, ' ');
  return name;
}

// Splits at CR LF only, so a lone CR or LF stays inside its line. Bytes after the last CR LF fail
// the test: for "a\r\nb" start stops at 3 while the size is 4.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  EXPECT_EQ(start, bytes.size()) << "bytes after the last line end";
  return lines;
}

TEST(LastUsedField, FiveBlanksThenTheDateAsItIs) {
  struct Case {
    std::string date;
    std::string field;
  };
  // Each control byte below 32 turns into one blank, so CR LF gives two and the width stays the
  // same; byte 127 stays here, though a door name loses it. The literal with the zero byte is
  // split because "\05" would be read as one octal escape, and it needs its length of 7 to keep
  // what follows the zero.
  const Case cases[] = {
      {"01-15-96", "     01-15-96"},
      {"01-15", "     01-15"},
      {"", "     "},
      {"01\r\n5-96", "     01  5-96"},
      {"\t1-15-96", "      1-15-96"},
      {std::string("01\0" "5-96", 7), "     01 5-96"},
      {"\x7F\xB3-15-96", "     \x7F\xB3-15-96"},
  };
  for (const Case& c : cases) EXPECT_EQ(LastUsedField(c.date), c.field) << c.date;
}

TEST(TimesField, CountRightAlignedInEightAfterFiveBlanks) {
  struct Case {
    float count;
    std::string field;
  };
  // A text of more than eight characters keeps its last eight: 12345678 is 1.234568E+07 in seven
  // digits, which leaves 4568E+07. The sign is cut off with the front, so -12345678 gives the same
  // field.
  const Case cases[] = {
      {0, "            0"},
      {23, "           23"},
      {-5, "           -5"},
      {12.5F, "         12.5"},
      {0.001F, "         .001"},
      {1234567, "      1234567"},
      {-1234567, "     -1234567"},
      {12345678, "     4568E+07"},
      {-12345678, "     4568E+07"},
      {FLT_MAX, "     2823E+38"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimesField(c.count), c.field) << c.count;
    // Five blanks and eight characters make 13, whatever the count.
    EXPECT_EQ(TimesField(c.count).size(), 13u) << c.count;
  }
}

TEST(DoorNumberText, RightAlignedInThree) {
  struct Case {
    int door;
    std::string text;
  };
  // Three is the least width, not a limit: from 1000 on the text grows instead of losing digits.
  const Case cases[] = {{1, "  1"}, {7, "  7"}, {45, " 45"}, {123, "123"}, {999, "999"}, {1000, "1000"}, {12345, "12345"}};
  for (const Case& c : cases) EXPECT_EQ(DoorNumberText(c.door), c.text) << c.door;
}

TEST(BulletinBytes, FiveFixedLinesForAnEmptyTable) {
  const std::string horizontal(77, '\xC4');
  const std::string expected = "@CLS@\r\n"
                               "@X78\xDA" + horizontal + "\xBF\r\n"
                               "@X78\xB3" + std::string(26, ' ') + "@X74  ZOLMA Door Bulletin  @X7F" +
                               std::string(28, ' ') + "\xB3\r\n"
                               "@X78\xC0@X7F" + horizontal + "\xD9\r\n"
                               "@X0F" + std::string(10, ' ') + "Door Name" + std::string(31, ' ') + "Last Used" +
                               std::string(6, ' ') + "Times Opened\r\n";
  const std::string bytes = BulletinBytes(BulletinTable{});
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.size(), 357u);
  const std::vector<std::string> lines = Lines(bytes);
  // Colour codes count as four bytes each. The title line, for example, is 4 + 1 + 26 + 4 + 23 + 4
  // + 28 + 1 = 91. The five lengths add up to 347, and five line ends of two bytes bring the file
  // to 357.
  const std::size_t lengths[] = {5, 83, 91, 87, 81};
  ASSERT_EQ(lines.size(), 5u);
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), lengths[i]) << "line " << i + 1;
  // The offset is 37, of which 8 bytes are colour codes that take no column; 29 characters stand
  // before the title.
  EXPECT_EQ(lines[2].find("ZOLMA Door Bulletin"), 4 + 1 + 26 + 4 + 2u) << "the title starts in column 30";
}

TEST(BulletinBytes, OneLinePerDoorAfterTheFixedLines) {
  const std::string times23 = "     " + std::string(6, ' ') + "23";
  struct Case {
    const char* what;
    int door;
    BulletinRow row;
    std::string line;
  };
  // In the name with control bytes, the literals are split after \x07 and \x7f because the C and
  // the a that follow are hex digits and would be taken into the escape. The length of 15 keeps
  // the zero byte and the "!" after it.
  const Case cases[] = {
      {"without usage data", 7, {Pad("Games"), "", ""}, "@X0F  7 @X0B" + Pad("Games") + "@X0C@X0D"},
      {"with usage data", 45, {Pad("Games"), "     01-15-96", times23},
       "@X0F 45 @X0B" + Pad("Games") + "@X0C     01-15-96@X0D" + std::string(11, ' ') + "23"},
      {"three digits", 123, {Pad("Games"), "", ""}, "@X0F123 @X0B" + Pad("Games") + "@X0C@X0D"},
      {"above 999", 1000, {Pad("Games"), "", ""}, "@X0F1000 @X0B" + Pad("Games") + "@X0C@X0D"},
      {"empty name", 2, {"", "", ""}, "@X0F  2 @X0B@X0C@X0D"},
      {"short name and date", 3, {"Chat", "     01-15", times23}, "@X0F  3 @X0BChat@X0C     01-15@X0D" + times23},
      // A name's control bytes would act on every caller's terminal; CP437
      // letters, "@" codes and the bytes above 127 stay.
      {"control bytes of a name", 4, {std::string("\x1b[2J\x07" "Ch\x7f" "at\r\n\t\0!", 15), "", ""},
       "@X0F  4 @X0B" + std::string(" [2J Ch at    !") + "@X0C@X0D"},
      {"CP437 letters and codes", 5, {"\x80\xe9\xb3\xff @X0E@CLS@ \x1f\x20", "", ""},
       "@X0F  5 @X0B\x80\xe9\xb3\xff @X0E@CLS@   @X0C@X0D"},
  };
  for (const Case& c : cases) {
    BulletinTable table;
    // A door's number is its place in the table, so the row under test goes last, behind door - 1
    // empty rows.
    table.rows.resize(static_cast<std::size_t>(c.door));
    table.rows.back() = c.row;
    const std::vector<std::string> lines = Lines(BulletinBytes(table));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.door) + 5) << c.what;
    EXPECT_EQ(lines.back(), c.line) << c.what;
  }
}

// The line a run makes in place is the one BulletinBytes makes of the row
// with LastUsedField and TimesField.
TEST(PutDoorLine, IsTheLineOfTheRow) {
  struct Case {
    int door;
    std::string name;
    bool usage;
    std::string date;
    float count;
  };
  const Case cases[] = {
      {1, Pad("Games"), false, "", 0},
      {45, Pad("Games"), true, "01-15-96", 23},
      {1000, "", true, "", 0},
      {3, std::string("\x1b[2J\x07" "Ch\x7f" "at\r\n\t\0!", 15), true, std::string("01\x01\0-96", 7), -12345678},
      {7, "\x80\xe9 @X0E@CLS@", true, "12-31-99", 1.5e38f},
  };
  for (const Case& c : cases) {
    BulletinTable table;
    table.rows.resize(static_cast<std::size_t>(c.door));
    BulletinRow& row = table.rows.back();
    row.doorName = c.name;
    if (c.usage) {
      row.lastUsedText = LastUsedField(c.date);
      row.timesText = TimesField(c.count);
    }
    const int number = table.rowCount();
    // DoorLineRoom is not told the number or the count, so its room has to do for long ones too.
    // The filler is no blank, so a byte that PutDoorLine counts but does not write would show in
    // the comparison.
    std::string line(DoorLineRoom(c.name, c.date), '?');
    // The form without date and count must give the same line as a row whose two usage texts are
    // empty. The size returned includes the line end, which Lines removes and the comparison adds
    // again.
    const std::size_t size = c.usage ? PutDoorLine(line.data(), number, c.name, c.date, c.count)
                                     : PutDoorLine(line.data(), number, c.name);
    ASSERT_LE(size, line.size()) << c.door;
    line.resize(size);
    EXPECT_EQ(line, Lines(BulletinBytes(table)).back() + "\r\n") << c.door;
  }
  // A number of nine digits fits the room.
  std::string line(DoorLineRoom("Name", "01-15-96"), '?');
  line.resize(PutDoorLine(line.data(), 123456789, "Name", "01-15-96", 5));
  EXPECT_EQ(line, "@X0F123456789 @X0BName@X0C     01-15-96@X0D" + TimesField(5) + "\r\n");
}

TEST(BulletinBytes, DoorLineBytesAndColumns) {
  BulletinTable table;
  table.rows.resize(7, BulletinRow{Pad("Games"), "", ""});
  // Four codes of 4 bytes, the number's 3, a blank and the name's 41 make 61.
  EXPECT_EQ(Lines(BulletinBytes(table)).back().size(), 61u);

  // A full name with usage data: the date under "Last Used", the count's
  // last digit in column 71.
  table.rows.back() = BulletinRow{Pad("Games"), "     01-15-96", "            9"};
  std::string shown = Lines(BulletinBytes(table)).back();
  // The codes take no column on the screen; without them an offset in the string is the column
  // less one.
  for (const char* code : {"@X0F", "@X0B", "@X0C", "@X0D"}) shown.erase(shown.find(code), 4);
  // 3 for the number, 1 blank, 41 for the name and 13 for each usage field make 71. The date
  // follows 45 characters and its own five blanks, hence offset 50.
  EXPECT_EQ(shown.size(), 71u);
  EXPECT_EQ(shown.substr(50, 8), "01-15-96");
  EXPECT_EQ(shown.back(), '9');
}

TEST(WriteBulletin, ReplacesAnExistingBulletin) {
  TempFolder folder;
  // Far longer than the new bulletin of 420 bytes, so old bytes left behind its end would show.
  WriteFileBytes("BLT9", std::string(5000, 'x'));
  BulletinTable table;
  table.rows.push_back(BulletinRow{Pad("Games"), "", ""});
  // The name is typed in lower case, yet the file that stands as BLT9 must be the one replaced,
  // with no second file beside it.
  WriteBulletin("blt9", table);
  EXPECT_EQ(ReadFileBytes("BLT9"), BulletinBytes(table));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"BLT9"});
}

TEST(WriteBulletin, FailureLeavesTheOldBulletinWhole) {
  TempFolder folder;
  const std::string old = "old bulletin\r\n";
  WriteFileBytes("BLT9", old);
  BulletinTable table;
  // A line here has 89 bytes, so the bulletin comes to 357 + 600 * 89 = 53757 bytes, well past the
  // 10000 at which the disk is full.
  table.rows.resize(600, BulletinRow{Pad("Games"), "     01-15-96", "           23"});
  // The disk fills up part way through the bulletin's one write.
  {
    TestFileSystem files;
    files.DiskFullAfterBytes(10000);
    EXPECT_THROW(WriteBulletin("BLT9", table), RunFailure);
  }
  EXPECT_EQ(ReadFileBytes("BLT9"), old);
  // Also fails if the broken-off write leaves a partial file under another name.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"BLT9"});
}

}  // namespace
}  // namespace zolma
