/*
 * Holds the door catalogue to its format of 80-column lines, and a DoorTable to the lines it was
 * loaded from. Most tests write bytes as zolma.cfg, load them, perhaps change a door, save, and
 * compare the file byte for byte; DoorFromLine and CatalogueLine are also tested alone, as the two
 * directions for a single line. LoadDoorTable reads the file and LoadDoorTableFrom takes bytes in
 * memory, and the first serves as the measure for the second. A door marked as deleted stays in
 * the loaded table, and its line goes at the save.
 */
#include "catalogue/door_table.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A catalogue line built column by column, as the board's menu reads it.
std::string Line(std::string description, std::string path, char category, char ppe, char highlight,
                 std::string shortcut) {
  // The widths 41, 23, 1, 1, 1 and 8 and five commas make 80 characters. So the description has
  // columns 1 to 41, the path 43 to 65, the category 67, the PPE mark 69, the highlight 71 and the
  // shortcut 73 to 80. A description or path that is too long is cut here.
  description.resize(41, ' ');
  path.resize(23, ' ');
  // The shortcut is set to the right of its field. It may have eight characters at most: the
  // subtraction is unsigned and would wrap with nine.
  shortcut.insert(0, 8 - shortcut.size(), ' ');
  return description + "," + path + "," + category + "," + ppe + "," + highlight + "," + shortcut;
}

// Each line gets its end, the last one too. An empty string in the list therefore makes a blank
// line, which loads as a door, while an empty list makes an empty file.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Three full lines that a save gives back unchanged: one with a path and a PPE mark, one with a
// blank path and another highlight, and one with blanks in all the optional fields. They carry no
// line end.
const std::string kEmber = Line("Ember Knight", "C:\\PCB\\PPE\\EMBER\\", '1', '!', '*', "EMBER");
const std::string kTraders = Line("Starport Traders", "", '2', ' ', '&', "TRADERS");
const std::string kTrivia = Line("Midnight Trivia", "", ' ', ' ', ' ', "TRIVIA");

// The count is taken between load and save, so it includes the doors that the save then leaves
// out. The caller needs a TempFolder of its own, as the file is written to the current folder.
std::string LoadedAndSaved(const std::string& bytes, int* doorCount = nullptr) {
  WriteFileBytes("zolma.cfg", bytes);
  DoorTable table;
  LoadDoorTable(table);
  if (doorCount != nullptr) *doorCount = table.doorCount;
  SaveDoorTable(table);
  return ReadFileBytes("zolma.cfg");
}

TEST(Catalogue, TheSampleBoardSavesUnchangedButForItsDeletedDoor) {
  int catalogues = 0;
  for (const auto& entry : fs::directory_iterator(ZOLMA_SOURCE_DIR "/examples/board")) {
    if (entry.path().extension() != ".cfg") continue;
    ++catalogues;
    const std::string original = ReadFileBytes(entry.path().string());
    std::string expected;
    int lines = 0;
    for (std::size_t start = 0; start < original.size();) {
      // The search gives the place of the CR; two more is the start of the next line.
      std::size_t end = original.find("\r\n", start) + 2;
      std::string line = original.substr(start, end - start);
      // 80 columns and the two bytes of the line end.
      ASSERT_EQ(line.size(), 82u) << entry.path() << " line " << lines + 1;
      // A deleted line is missing from the expected bytes but still counted below, because the
      // load keeps it.
      if (line.find("DELETED") == std::string::npos) expected += line;
      ++lines;
      start = end;
    }
    TempFolder folder;
    int doorCount = 0;
    EXPECT_EQ(LoadedAndSaved(original, &doorCount), expected) << entry.path();
    EXPECT_EQ(doorCount, lines) << entry.path();
  }
  // Without this the test would pass on a folder that holds no catalogue at all.
  EXPECT_GT(catalogues, 0);
}

TEST(Catalogue, ASaveChangesOnlyWhatTheRulesSay) {
  const std::string longLine = kTraders + "trailing text";
  std::string lowerShortcut = kEmber;
  // Offset 72 is column 73, the first of the shortcut. The blanks around the name show that the
  // save changes its letters to capitals but does not move them.
  lowerShortcut.replace(72, 8, "  emBer ");
  // Each row gives the file, what a save makes of it, and the doors held in between. "deleted"
  // counts anywhere in the description and in any case, so "Recover deleted files" goes too and
  // four doors loaded become two lines. Short lines are filled out by column: 50 characters of the
  // first sample end eight into the path, at "C:\PCB\P", and the rest becomes blanks and commas. A
  // shortcut cut after " TRA" gets its blanks behind it and is not set to the right again.
  struct Case {
    const char* name;
    std::string file;
    std::string saved;
    int doorCount;
  } cases[] = {
      {"an empty file", "", "", 0},
      {"lines kept as they are", Crlf({kEmber, kTraders, kTrivia}), Crlf({kEmber, kTraders, kTrivia}), 3},
      {"a lower-case shortcut", Crlf({lowerShortcut}), Crlf({Line("Ember Knight", "C:\\PCB\\PPE\\EMBER\\", '1', '!',
                                                                   '*', "  EMBER ")}),
       1},
      {"Y for a PPE", Crlf({Line("A", "", '1', 'Y', ' ', "A")}), Crlf({Line("A", "", '1', '!', ' ', "A")}), 1},
      {"y for a PPE", Crlf({Line("A", "", '1', 'y', ' ', "A")}), Crlf({Line("A", "", '1', '!', ' ', "A")}), 1},
      {"another PPE mark", Crlf({Line("A", "", '1', 'x', ' ', "A")}), Crlf({Line("A", "", '1', ' ', ' ', "A")}), 1},
      {"a wrong highlight", Crlf({Line("A", "", '1', ' ', '#', "A")}), Crlf({Line("A", "", '1', ' ', ' ', "A")}), 1},
      {"each right highlight",
       Crlf({Line("A", "", '1', ' ', '*', "A"), Line("B", "", '1', ' ', '&', "B"), Line("C", "", '1', ' ', '^', "C")}),
       Crlf({Line("A", "", '1', ' ', '*', "A"), Line("B", "", '1', ' ', '&', "B"), Line("C", "", '1', ' ', '^', "C")}),
       3},
      {"any category kept", Crlf({Line("A", "", 'x', ' ', ' ', "A"), Line("B", "", '0', ' ', ' ', "B")}),
       Crlf({Line("A", "", 'x', ' ', ' ', "A"), Line("B", "", '0', ' ', ' ', "B")}), 2},
      {"deleted in any case", Crlf({kEmber, Line("Recover deleted files", "", '1', ' ', ' ', "RECOVER"),
                                    Line("Old door DeLeTeD", "", '1', ' ', ' ', "OLD"), kTrivia}),
       Crlf({kEmber, kTrivia}), 4},
      {"every door deleted", Crlf({Line("DELETED", "", '1', ' ', ' ', "A")}), "", 1},
      {"a last line without its end", Crlf({kEmber}) + kTraders, Crlf({kEmber, kTraders}), 2},
      {"lone LF ends", kEmber + "\n" + kTraders + "\n", Crlf({kEmber, kTraders}), 2},
      {"text after column 80", Crlf({longLine}), Crlf({kTraders}), 1},
      {"a short line filled out", Crlf({"Short door"}), Crlf({Line("Short door", "", ' ', ' ', ' ', "")}), 1},
      {"a blank line", Crlf({kEmber, "", kTrivia}), Crlf({kEmber, Line("", "", ' ', ' ', ' ', ""), kTrivia}), 3},
      {"a line cut in the path", Crlf({kEmber.substr(0, 50)}), Crlf({Line("Ember Knight", "C:\\PCB\\P", ' ', ' ', ' ',
                                                                            "")}),
       1},
      {"a line cut in the shortcut", Crlf({kTraders.substr(0, 76)}),
       Crlf({Line("Starport Traders", "", '2', ' ', '&', "") .substr(0, 72) + " TRA    "}), 1},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    // Starts at -1 so that a count never set cannot pass for the 0 of an empty file.
    int doorCount = -1;
    EXPECT_EQ(LoadedAndSaved(c.file, &doorCount), c.saved) << c.name;
    EXPECT_EQ(doorCount, c.doorCount) << c.name;
  }
}

// Fields keep their blanks up to the full width. The mark '!' is held as "Y", while another mark
// such as 'x' is held as it is and only becomes a blank when saved. A wrong highlight, though, is
// already a blank once loaded.
TEST(Catalogue, LoadedDoorsHoldTheirFieldsAtTheirWidths) {
  std::string lowerShortcut = kEmber;
  lowerShortcut.replace(72, 8, " a b c d");
  struct Case {
    std::string line;
    DoorEntry door;
  } cases[] = {
      {kEmber,
       {std::string("Ember Knight") + std::string(29, ' '), "C:\\PCB\\PPE\\EMBER\\      ", "1", "Y", "*",
        "   EMBER"}},
      {Line("A", "", '1', 'Y', ' ', "A"), {"A" + std::string(40, ' '), std::string(23, ' '), "1", "Y", " ", "       A"}},
      {Line("A", "", '1', 'x', '%', "A"), {"A" + std::string(40, ' '), std::string(23, ' '), "1", "x", " ", "       A"}},
      {lowerShortcut,
       {std::string("Ember Knight") + std::string(29, ' '), "C:\\PCB\\PPE\\EMBER\\      ", "1", "Y", "*",
        " A B C D"}},
      {"", {std::string(41, ' '), std::string(23, ' '), " ", " ", " ", std::string(8, ' ')}},
  };
  for (const Case& c : cases) EXPECT_EQ(DoorFromLine(c.line), c.door) << c.line;
}

// Columns first to first + width - 1 of a line, filled out with blanks.
std::string Columns(const std::string& line, std::size_t first, std::size_t width) {
  // Columns count from 1. The check comes first because substr throws when it starts beyond the
  // end of the string. For a line of 50 characters, column 43 with width 23 gives eight characters
  // and 15 blanks.
  std::string field = first - 1 < line.size() ? line.substr(first - 1, width) : std::string();
  field.resize(width, ' ');
  return field;
}

TEST(Catalogue, OddLinesLoadByTheirColumns) {
  std::string tabs = kTraders;
  // Three bytes for three, so the columns stay where they are: a tab is one column and is not
  // expanded.
  tabs.replace(0, 3, "\t\t\t");
  tabs[66] = '\t';
  std::string high = kEmber;
  // The first and last byte of the description, path and shortcut, and the three fields of one
  // character. A field read one column off would miss one of them.
  for (std::size_t i : {0u, 40u, 42u, 64u, 66u, 68u, 70u, 72u, 79u}) high[i] = static_cast<char>(0xDB);
  std::string endMark = kEmber;
  // Byte 26 ends a catalogue file, but in a single line given to DoorFromLine it is a character
  // like any other.
  endMark[10] = '\x1a';
  endMark[75] = '\x1a';
  const std::string longLine = kEmber + "trailing columns the board never reads";
  std::vector<std::string> lines = {tabs, high, endMark, longLine, kEmber + "\r", std::string(80, ' ')};
  // Cuts the line at every length from 0 to 79, so that each field is once missing, once complete
  // and, where it is wider than one column, also cut inside.
  for (std::size_t length = 0; length < kEmber.size(); ++length) lines.push_back(kEmber.substr(0, length));
  for (const std::string& line : lines) {
    const std::string ppe = Columns(line, 69, 1);
    const std::string highlight = Columns(line, 71, 1);
    std::string shortcut = Columns(line, 73, 8);
    for (char& c : shortcut) {
      // Only a to z change; high bytes such as 0xDB must come through as they are, whatever the
      // locale.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    // The expected door is worked out from the columns alone, apart from the code under test. The
    // highlight is one character, so a find at position 0 means it is one of the four allowed.
    const DoorEntry expected{Columns(line, 1, 41),
                             Columns(line, 43, 23),
                             Columns(line, 67, 1),
                             ppe == "!" ? "Y" : ppe,
                             highlight.find_first_of("*&^ ") == 0 ? highlight : " ",
                             shortcut};
    EXPECT_EQ(DoorFromLine(line), expected) << line.size() << ": " << line;
  }
  // Spot checks of the reading itself, not only of agreement with Columns.
  EXPECT_EQ(DoorFromLine(high).highlight, " ");
  EXPECT_EQ(DoorFromLine(high).category, "\xDB");
  EXPECT_EQ(DoorFromLine(tabs).category, "\t");
  EXPECT_EQ(DoorFromLine(endMark).description.substr(10, 1), "\x1a");
  EXPECT_EQ(DoorFromLine(longLine), DoorFromLine(kEmber));
  // 70 characters reach past the PPE mark in column 69 but not to the highlight in column 71, so
  // the '*' of the full line is gone.
  EXPECT_EQ(DoorFromLine(kEmber.substr(0, 70)).ppeFlag, "Y");
  EXPECT_EQ(DoorFromLine(kEmber.substr(0, 70)).highlight, " ");
}

TEST(Catalogue, EveryFieldIsWrittenAtItsWidth) {
  // Too long a value keeps its front: 41 of the 45 letters, "1" of "12", and "TOOLONGN".
  DoorEntry door{std::string(45, 'D'), "C:\\A\\", "12", "Y", "&", "TOOLONGNAME"};
  std::string line = CatalogueLine(door, door.ppePath);
  EXPECT_EQ(line, Line(std::string(41, 'D'), "C:\\A\\", '1', '!', '&', "TOOLONGN"));
  DoorEntry blanks{"Door", "", "  ", "", "", ""};
  EXPECT_EQ(CatalogueLine(blanks, std::string(23, ' ')), Line("Door", "", ' ', ' ', ' ', ""));
  // The path written is the second argument, not the door's own: this door has a path, and the
  // line still shows blanks there.
  EXPECT_EQ(CatalogueLine(DoorFromLine(kEmber), std::string(23, ' ')),
            Line("Ember Knight", "", '1', '!', '*', "EMBER"));
}

TEST(Catalogue, SlotsNotYetWrittenAreEmptyAndDoorsStayInPlace) {
  DoorTable table;
  const DoorTable& view = table;
  EXPECT_EQ(view[kDoorSlots], DoorEntry{});
  // This reference is held while the last slot is written, to show that filling other slots does
  // not move a door already handed out. Callers may keep such a reference across writes.
  DoorEntry& first = table[1];
  first.description = "First";
  table[kDoorSlots].description = "Last";
  EXPECT_EQ(&first, &table[1]);
  EXPECT_EQ(view[1].description, "First");
  EXPECT_EQ(view[kDoorSlots - 1], DoorEntry{});
  // Numbers outside the table throw, for writing as for reading, instead of making the table grow;
  // that takes EnsureSlots or a load.
  EXPECT_THROW(table[kDoorSlots + 1], std::out_of_range);
  EXPECT_THROW(view[-1], std::out_of_range);

  // A copy shares no doors with its original: a write to the copy must not show in the table it
  // came from.
  DoorTable copy = table;
  DoorEntry& copied = copy[1];
  copy[kDoorSlots - 1].description = "Later";
  EXPECT_EQ(&copied, &copy[1]);
  EXPECT_EQ(copied.description, "First");
  EXPECT_EQ(table[kDoorSlots - 1], DoorEntry{});
  // Assigning replaces the whole content. The door "Later", written only in the copy, has to
  // disappear, and "Last" is there again.
  copy = table;
  EXPECT_EQ(copy[kDoorSlots - 1], DoorEntry{});
  EXPECT_EQ(copy[kDoorSlots].description, "Last");

  // A table loaded again holds nothing of its earlier doors past the new last one.
  LoadDoorTableFrom(table, kEmber + "\r\n");
  EXPECT_EQ(table.doorCount, 1);
  EXPECT_EQ(CatalogueLine(table[1], table[1].ppePath), kEmber);
  EXPECT_EQ(view[kDoorSlots], DoorEntry{});
}

TEST(Catalogue, ALongCatalogueLosesNoLine) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 600; ++n) {
    // All values are ones that a save keeps: categories '1' to '9', a PPE mark of '!' or blank,
    // and the four highlights in turn. The saved file can therefore be compared with the very
    // bytes loaded. Door 600 gets category '7', as 600 % 9 is 6, and highlight '*'.
    lines.push_back(Line("Door number " + std::to_string(n), n % 2 ? "C:\\PPE\\" + std::to_string(n) + "\\" : "",
                         static_cast<char>('1' + n % 9), n % 2 ? '!' : ' ', "*&^ "[n % 4], "D" + std::to_string(n)));
  }
  TempFolder folder;
  WriteFileBytes("zolma.cfg", Crlf(lines));
  DoorTable table;
  LoadDoorTable(table);
  EXPECT_EQ(table.doorCount, 600);
  // The load itself has to make room beyond kDoorSlots; the test never calls EnsureSlots.
  EXPECT_GE(table.SlotCount(), 600);
  EXPECT_EQ(CatalogueLine(table[600], table[600].ppePath), lines.back());
  SaveDoorTable(table);
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), Crlf(lines));
}

TEST(Catalogue, ADeletedDoorRenumbersTheDoorsAfterIt) {
  TempFolder folder;
  std::vector<std::string> lines;
  for (int n = 1; n <= 5; ++n) lines.push_back(Line("Door " + std::to_string(n), "", '1', ' ', ' ', "D"));
  WriteFileBytes("zolma.cfg", Crlf(lines));
  DoorTable table;
  LoadDoorTable(table);
  // Marking a door changes nothing else in the table: its number and the count stay until the save
  // and the next load. Then "Door 3" is number 2 and the count is 4.
  table[2].description = "DELETED";
  SaveDoorTable(table);
  LoadDoorTable(table);
  EXPECT_EQ(table.doorCount, 4);
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), Crlf({lines[0], lines[2], lines[3], lines[4]}));
  EXPECT_EQ(table[2].description.substr(0, 6), "Door 3");
}

TEST(Catalogue, LoadingLeavesNoDoorOfAnEarlierTableBehind) {
  TempFolder folder;
  DoorTable table;
  table.doorCount = 3;
  // Slots 2 and 3 are filled so that a load which only lowered doorCount would be caught by the
  // checks below.
  for (int n = 1; n <= 3; ++n) table[n] = DoorFromLine(kEmber);
  WriteFileBytes("zolma.cfg", Crlf({kTraders}));
  LoadDoorTable(table);
  EXPECT_EQ(table.doorCount, 1);
  EXPECT_EQ(table[2], DoorEntry{});
  EXPECT_EQ(table[3], DoorEntry{});
}

// Catalogues whose lines are cut, ended and filled in every way a reader has
// to deal with.
std::vector<std::string> OddCatalogues() {
  std::vector<std::string> many;
  // Two different lines in turn, so that a door read from its neighbour's line shows up as a
  // difference.
  for (int n = 0; n < kDoorSlots + 20; ++n) many.push_back(n % 2 == 0 ? kEmber : kTraders);
  return {
      "",
      Crlf({kEmber, kTraders}),
      std::string(kEmber) + "\n" + kTraders,                    // lone LF, no last end
      Crlf({kEmber}) + "\x1a" + Crlf({kTraders}),               // a byte 26 ends it
      Crlf({kEmber, "", "short line"}),
      Crlf(many),                                               // beyond the 500 slots
      std::string(kEmber) + "\r" + kTraders + "\r\r\n" + kTrivia,  // lone CR, CR CR LF
      std::string(kEmber) + "\n\r" + kTraders + "\r\n\n",           // LF CR, an empty last line
      Crlf({kEmber + "and more than eighty columns", "\t\xDB\xB0short\t"}),
      Crlf({kEmber.substr(0, 75) + "\x1a" + "TAIL"}),               // a byte 26 inside a line
      Crlf({"a", "\tTAB\t,\t", std::string(200, '\xE9'), kTrivia}) + "\n" + kEmber + "\r",
  };
}

TEST(Catalogue, TheBytesReadWholeLoadAsTheFileDoes) {
  const std::vector<std::string> cases = OddCatalogues();
  for (const std::string& bytes : cases) {
    TempFolder folder;
    WriteFileBytes("zolma.cfg", bytes);
    DoorTable fromFile;
    LoadDoorTable(fromFile);
    DoorTable fromBytes;
    // The table from bytes starts with three old doors, so anything the load leaves behind differs
    // from the table loaded fresh.
    for (int n = 1; n <= 3; ++n) fromBytes[n] = DoorFromLine(kEmber);
    fromBytes.doorCount = 3;
    LoadDoorTableFrom(fromBytes, bytes);
    ASSERT_EQ(fromBytes.doorCount, fromFile.doorCount) << bytes.size();
    ASSERT_EQ(fromBytes.SlotCount(), fromFile.SlotCount()) << bytes.size();
    // Runs to SlotCount and not to doorCount, to compare the empty slots after the last door as
    // well.
    for (int n = 1; n <= fromFile.SlotCount(); ++n) EXPECT_EQ(fromBytes[n], fromFile[n]) << n;
  }
}

// The doors of a table loaded from bytes are read as they are reached; every
// way of reaching them gives the doors the file's load gives at once.
TEST(Catalogue, DoorsReadWhenReachedAreTheDoorsReadAtOnce) {
  // An ASSERT in a lambda leaves only the lambda; the test goes on with its next case. It also
  // keeps the loop from reading slots that one of the tables does not have.
  auto expectSame = [](const DoorTable& got, const DoorTable& want, const std::string& what) {
    ASSERT_EQ(got.doorCount, want.doorCount) << what;
    ASSERT_EQ(got.SlotCount(), want.SlotCount()) << what;
    for (int n = 1; n <= want.SlotCount(); ++n) EXPECT_EQ(got[n], want[n]) << what << " door " << n;
  };
  // Each call overwrites zolma.cfg, so whatever needs the catalogue's original bytes on disk has
  // to run before the first save.
  auto savedBytes = [](const DoorTable& table, DeletedDoors deleted) {
    SaveDoorTable(table, deleted);
    return ReadFileBytes("zolma.cfg");
  };
  const DoorEntry written = DoorFromLine(kTrivia);
  int caseNumber = 0;
  for (const std::string& bytes : OddCatalogues()) {
    const std::string name = "catalogue " + std::to_string(++caseNumber);
    TempFolder folder;
    WriteFileBytes("zolma.cfg", bytes);
    DoorTable eager;
    LoadDoorTable(eager);
    // Gives a new table at each call with no door reached yet, so that no block gets doors an
    // earlier one has already read.
    auto lazy = [&] {
      DoorTable table;
      LoadDoorTableFrom(table, bytes);
      return table;
    };
    const int count = eager.doorCount;

    {  // reached const, last first, then all
      const DoorTable table = lazy();
      // Steps of seven from the end leave gaps: doors read on their own lie between doors still
      // unread when expectSame goes through them all.
      for (int n = table.SlotCount(); n >= 1; n -= 7) EXPECT_EQ(table[n], eager[n]) << name << " door " << n;
      expectSame(table, eager, name + " const");
    }
    {  // one door written before the others are reached
      DoorTable table = lazy();
      DoorTable want = eager;
      // A door in the middle, for instance 261 of 520, with unread doors on both sides. An empty
      // catalogue has no door, so its slot 1 is written instead. Reading the others later must not
      // bring back the line's own door here.
      const int slot = count > 1 ? count / 2 + 1 : 1;
      table[slot] = written;
      want[slot] = written;
      expectSame(table, want, name + " written");
    }
    {  // copied and moved before any is reached, and each reached on its own
      DoorTable original = lazy();
      DoorTable copy = original;
      // Written after the copy was made, and while the copy is still unread: the copy must go on
      // giving the door of the bytes.
      if (count >= 1) original[1] = written;
      expectSame(copy, eager, name + " copy");
      DoorTable moved = std::move(copy);
      expectSame(moved, eager, name + " moved");
      DoorTable assigned;
      assigned = lazy();
      expectSame(assigned, eager, name + " assigned");
    }
    {  // grown, then doors moved up one slot as an insert moves them
      DoorTable table = lazy();
      DoorTable want = eager;
      // Growing a table with unread doors must lose none of them, and the three new slots have to
      // be empty.
      table.EnsureSlots(table.SlotCount() + 3);
      want.EnsureSlots(want.SlotCount() + 3);
      expectSame(table, want, name + " grown");
      DoorTable inserted = lazy();
      DoorTable wantInserted = eager;
      for (DoorTable* t : {&inserted, &wantInserted}) {
        t->EnsureSlots(t->doorCount + 1);
        ++t->doorCount;
        // Goes from the top down so that each door is copied before its slot is overwritten: with
        // two doors, 2 goes to 3, then 1 to 2, and slot 1 is free. Both references of the
        // assignment are in use at once, so reading one door must not move another.
        for (int slot = t->doorCount; slot > 1; --slot) (*t)[slot] = (*t)[slot - 1];
        (*t)[1] = written;
      }
      expectSame(inserted, wantInserted, name + " inserted");
    }
    {  // loaded again over a table half read, from bytes and from the file
      DoorTable table = lazy();
      // Leaves the table with one written door and the rest unread; neither this door nor the
      // single one of the load in between may remain after the last load.
      if (count >= 1) table[1] = written;
      LoadDoorTableFrom(table, Crlf({kTrivia}));
      LoadDoorTableFrom(table, bytes);
      expectSame(table, eager, name + " loaded again");
      DoorTable fromFile = lazy();
      // Needs the catalogue still on disk as first written, which is why this block stands before
      // the saves.
      LoadDoorTable(fromFile);
      expectSame(fromFile, eager, name + " loaded from the file over it");
    }
    // Saved unread, and the save loaded again, both ways.
    const std::string wantLeftOut = savedBytes(eager, DeletedDoors::kLeftOut);
    const std::string wantKept = savedBytes(eager, DeletedDoors::kKept);
    // Saving a table whose doors were never reached must give the same bytes as saving one read in
    // full.
    EXPECT_EQ(savedBytes(lazy(), DeletedDoors::kLeftOut), wantLeftOut) << name;
    EXPECT_EQ(savedBytes(lazy(), DeletedDoors::kKept), wantKept) << name;
    DoorTable reread;
    LoadDoorTableFrom(reread, wantKept);
    DoorTable rereadEager;
    // Reads the file that the last save above left on disk, which should hold the same bytes as
    // wantKept.
    LoadDoorTable(rereadEager);
    expectSame(reread, rereadEager, name + " saved and read again");
    EXPECT_EQ(savedBytes(reread, DeletedDoors::kKept), wantKept) << name;
  }
}

TEST(Catalogue, AnEmptyTableIsSavedAsAnEmptyFile) {
  TempFolder folder;
  SaveDoorTable(DoorTable{});
  // The save has to create the file even without doors, and must leave nothing else in the folder.
  EXPECT_EQ(FolderNames(), Names{"zolma.cfg"});
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), "");
}

TEST(Catalogue, IsFoundAndSavedUnderItsSpellingOnDisk) {
  TempFolder folder;
  WriteFileBytes("ZOLMA.CFG", Crlf({kEmber, kTraders}));
  DoorTable table;
  LoadDoorTable(table);
  EXPECT_EQ(table.doorCount, 2);
  // Written in mixed case and without filling blanks, and still taken as the mark, so only the
  // second line is saved.
  table[1].description = "Deleted";
  SaveDoorTable(table);
  // One name in the folder shows that the save went to the file that was loaded and made no second
  // one in small letters.
  EXPECT_EQ(FolderNames(), Names{"ZOLMA.CFG"});
  EXPECT_EQ(ReadFileBytes("ZOLMA.CFG"), Crlf({kTraders}));
}

TEST(Catalogue, AReadOnlyCatalogueIsNotReplaced) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", Crlf({kEmber}));
  // On POSIX systems, renaming a new file over an old one asks for write permission on the folder
  // only. The mode of the catalogue itself therefore has to be respected by the save.
  fs::permissions("zolma.cfg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  DoorTable table;
  LoadDoorTable(table);
  table[1].description = "deleted";
  try {
    SaveDoorTable(table);
    // ADD_FAILURE records the failure and throws nothing, so the checks after the catch still run
    // and show what became of the file.
    ADD_FAILURE() << "the save went through";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), "Path/File access error");
  }
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), Crlf({kEmber}));
  // A failed save must also leave no half-made file beside the catalogue.
  EXPECT_EQ(FolderNames(), Names{"zolma.cfg"});
}

// A missing file is a failure, unlike an empty one, which loads as a table without doors.
TEST(Catalogue, AMissingCatalogueCannotBeLoaded) {
  TempFolder folder;
  DoorTable table;
  try {
    LoadDoorTable(table);
    ADD_FAILURE() << "loaded";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), "File not found");
  }
}

}  // namespace
}  // namespace zolma
