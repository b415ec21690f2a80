/*
 * Checks the CSV form of the door table in both directions. CatalogueCsv turns padded CP437 fields
 * into trimmed UTF-8 ones, and DoorsFromCsv turns them back or lists problems by line, column and
 * message. The tests compare exact export text, send doors through both functions, and then feed
 * in texts that break the rules for fields, header and number of doors. Expected doors are built
 * at full field width, because that is the form the import returns.
 */
#include "editor/door_csv.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/door_table.hpp"
#include "text/cp437_utf8.hpp"

namespace zolma {
namespace {

const std::string kHeader = std::string(kCsvHeader) + "\r\n";

// The parameters follow the CSV's column order, while the entry itself has the path second. A
// blank category, PPE flag or highlight must be given as " ", not "", since just the other three
// fields are padded. The shortcut may have at most 8 characters, or the count of blanks wraps
// round.
DoorEntry Door(std::string description, std::string category, std::string ppe, std::string path,
               std::string highlight, std::string shortcut) {
  description.resize(kDescriptionWidth, ' ');
  path.resize(kPathWidth, ' ');
  shortcut = std::string(kShortcutWidth - shortcut.size(), ' ') + shortcut;
  return {description, path, category, ppe, highlight, shortcut};
}

TEST(DoorCsv, ExportWritesEachDoorWithoutItsFillingBlanks) {
  const DoorTable table = TableOfDoors({
      Door("Ember Knight: Legends", "1", "Y", "C:\\PCB\\PPE\\EMBER\\", "*", "EMBER"),
      Door("Gold Rush, the \"Lottery\" - DELETED", " ", " ", "", " ", ""),
      Door("\x01 Caf\x82 \xC9\xCD\xBB", "9", " ", "", "^", "CAFE"),
  });
  // Doors are numbered from 1. A blank PPE flag is written as N, other blank fields as empty ones,
  // and a field with a comma or quote is quoted with its quotes doubled. Byte 0x01 leaves as the
  // glyph U+263A, not as a control.
  EXPECT_EQ(CatalogueCsv(table), kHeader +
                                     "1,Ember Knight: Legends,1,Y,C:\\PCB\\PPE\\EMBER\\,*,EMBER\r\n"
                                     "2,\"Gold Rush, the \"\"Lottery\"\" - DELETED\",,N,,,\r\n"
                                     "3,\xE2\x98\xBA Caf\xC3\xA9 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97,9,N,,^,CAFE\r\n");
  EXPECT_EQ(CatalogueCsv(DoorTable{}), kHeader);
}

TEST(DoorCsv, ExportOfATableLoadedFromBytesHasEveryDoorOfItsLines) {
  // Shapes a hand-edited file may have: too short, with tabs, wider than a line, empty, and with
  // small letters in the shortcut. Even the empty line counts as a door.
  const std::vector<std::string> odd = {
      "short",
      "\tTab\t," + std::string(30, '\xB2') + ",\t",
      std::string(kCatalogueLineWidth + 15, 'W'),
      "",
      "Caf\x82 " + std::string(60, ' ') + "3,!,*,  cafe",
  };
  std::string bytes;
  std::vector<DoorEntry> doors;
  // Seven lines more than the table has slots, so both ways of filling it must treat the surplus
  // alike. Five shapes against a line end that changes every third line give each shape both LF
  // and CR LF within 15 lines.
  for (int n = 0; n < kDoorSlots + 7; ++n) {
    const std::string& line = odd[static_cast<std::size_t>(n) % odd.size()];
    bytes += line + (n % 3 == 0 ? "\n" : "\r\n");
    doors.push_back(DoorFromLine(line));
  }
  DoorTable table;
  LoadDoorTableFrom(table, bytes);
  EXPECT_EQ(CatalogueCsv(table), CatalogueCsv(TableOfDoors(doors)));
}

TEST(DoorCsv, ExportedDoorsReadBackAsTheyWere) {
  // Every byte a catalogue line can hold (not its line end nor the end mark).
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != '\n' && byte != '\r' && byte != 26) bytes += static_cast<char>(byte);
  }
  std::vector<DoorEntry> doors;
  // 256 bytes less the three left out are 253, which fill six descriptions of 41 and leave 7 bytes
  // for a seventh. The offset in the shortcut, X0 to X246, tells the doors apart in a failure.
  for (std::size_t at = 0; at < bytes.size(); at += kDescriptionWidth) {
    doors.push_back(Door(bytes.substr(at, kDescriptionWidth), "5", "Y", "D:\\\x80\xFF\\", "&", "X" + std::to_string(at)));
  }
  // Two oddities must survive the trip: a path on a door that is no PPE, and a left-aligned
  // shortcut. The CSV has to keep "LEFT    " distinct from "    LEFT", although the import
  // right-aligns a plain "door".
  doors.push_back(Door("", " ", " ", "PATH, NO PPE", " ", "LEFT    "));
  doors.back().shortcut = "LEFT    ";  // as a hand-made catalogue may hold it
  const CsvDoors back = DoorsFromCsv(CatalogueCsv(TableOfDoors(doors)));
  EXPECT_EQ(back.problems, std::vector<CsvProblem>{});
  EXPECT_EQ(back.doors, doors);
}

TEST(DoorCsv, ImportFitsFieldsAsTheDialogsDo) {
  // Columns are found by name, in any order and case, after a byte order mark, and the number
  // column may be absent. Blanks around the PPE flag and category are dropped, but those leading a
  // description stay. "door" becomes "DOOR", right-aligned.
  const CsvDoors read = DoorsFromCsv(
      "\xEF\xBB\xBFShortcut,PPE,Description,Path,Category,Highlight\n"
      "door, y ,  Two blanks first,C:\\PPE\\, 7 ,*\n"
      "   ,n,Last,,,\n"
      ",,\"Quoted, with comma\",,,\n");
  ASSERT_EQ(read.problems, std::vector<CsvProblem>{});
  ASSERT_EQ(read.doors.size(), 3u);
  EXPECT_EQ(read.doors[0], Door("  Two blanks first", "7", "Y", "C:\\PPE\\", "*", "DOOR"));
  EXPECT_EQ(read.doors[1], Door("Last", " ", " ", "", " ", ""));
  EXPECT_EQ(read.doors[2], Door("Quoted, with comma", " ", " ", "", " ", ""));
}

// Each rule broken once, all in one text: one problem each, with its line.
TEST(DoorCsv, EveryBadFieldIsAProblem) {
  const std::string csv = kHeader +
                          "1,Fine,1,Y,C:\\,*,FINE\r\n"
                          "2,An exceedingly long door description of 45 ch,1,Y,,,\r\n"
                          "3,Path too long,1,Y,C:\\PCB\\PPE\\TOO\\LONG\\FOR\\IT\\AB\\,,\r\n"
                          "4,Shortcut too long,1,Y,,,NINECHARS\r\n"
                          "5,Category 10,10,N,,,\r\n"
                          "6,Category x,x,N,,,\r\n"
                          "7,PPE yes,1,yes,,,\r\n"
                          "8,Highlight,1,N,,#,\r\n"
                          "9,Euro \xE2\x82\xAC,1,N,,,\r\n"
                          "10,Not UTF-8 \xE9,1,N,,,\r\n"
                          "11,\"Two\r\nlines\",1,N,,,\r\n"
                          "12,Line end glyph \xE2\x97\x99,1,N,,,\r\n"
                          "13,Too few fields,1\r\n"
                          "14,Two at once,0,?,,!,\r\n";
  const CsvDoors read = DoorsFromCsv(csv);
  // A row with too few fields gives one problem for the row and none for its fields, whereas row
  // 14 gives one for each of its three bad fields, in column order. The glyph in row 12 does exist
  // in CP437, but as byte 10, which would end the catalogue line.
  const std::vector<CsvProblem> expected = {
      {3, "description", "45 characters, at most 41"},
      {4, "path", "30 characters, at most 23"},
      {5, "shortcut", "9 characters, at most 8"},
      {6, "category", "\"10\" is not 1 to 9 or empty"},
      {7, "category", "\"x\" is not 1 to 9 or empty"},
      {8, "ppe", "\"yes\" is not Y, N or empty"},
      {9, "highlight", "\"#\" is not *, &, ^ or empty"},
      {10, "description", "\"\xE2\x82\xAC\" (U+20AC) is not in code page 437"},
      {11, "description", "byte 0xE9 is not UTF-8"},
      {12, "description", "U+000D is not in code page 437"},
      {14, "description", "\"\xE2\x97\x99\" (byte 10) cannot stand in a catalogue line"},
      {15, "row", "3 fields, the header has 7"},
      {16, "category", "\"0\" is not 1 to 9 or empty"},
      {16, "ppe", "\"?\" is not Y, N or empty"},
      {16, "highlight", "\"!\" is not *, &, ^ or empty"},
  };
  EXPECT_EQ(read.problems, expected);
  // Row 1 is good and still not returned: with any problem here the import yields no doors, so a
  // caller cannot take half a file.
  EXPECT_TRUE(read.doors.empty());
}

TEST(DoorCsv, HeaderProblems) {
  struct Case {
    std::string csv;
    std::vector<CsvProblem> problems;
  };
  const Case cases[] = {
      {"", {{1, "header", "no header row (" + std::string(kCsvHeader) + ")"}}},
      {"description,category,ppe,path,highlight\r\n", {{1, "header", "no column \"shortcut\""}}},
      {"description,category,ppe,path,highlight,shortcut,notes\r\n", {{1, "header", "unknown column \"notes\""}}},
      {"description,category,ppe,path,highlight,shortcut,Category\r\n",
       {{1, "header", "column \"category\" given twice"}}},
      {"\"desc\"ription\r\n", {{1, "", "text after the closing quote of a field"}}},
      {kHeader + "1,\"open,1,N,,,\r\n", {{2, "", "a quoted field is never closed"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(DoorsFromCsv(c.csv).problems, c.problems) << c.csv;
}

TEST(DoorCsv, AtMostTheTablesDoors) {
  std::string csv = "description,category,ppe,path,highlight,shortcut\n";
  for (int row = 1; row <= kDoorSlots; ++row) csv += "Door,,,,,\n";
  EXPECT_EQ(DoorsFromCsv(csv).doors.size(), static_cast<std::size_t>(kDoorSlots));
  csv += "One more,,,,,\n";
  EXPECT_EQ(DoorsFromCsv(csv).problems,
            (std::vector<CsvProblem>{{kDoorSlots + 2, "row", "door 501, the catalogue holds at most 500"}}));
}

}  // namespace
}  // namespace zolma
