/*
 * Checks how the catalogue zolma.cfg is measured, backed up and converted from lines of 56
 * characters to lines of 80. OlderLine and CurrentLine build one door's line in each layout, and
 * Crlf joins lines into the bytes of a file. The tests write those bytes into a TempFolder, make
 * the call and read the folder back. BackupCatalogue and ConvertOlderLayout take no path, so the
 * catalogue must be written before they are called.
 */
#include "catalogue/older_layout.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "files/run_failure.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

using Names = std::vector<std::string>;

// Gives 56 characters: 41 of description, three marks with a comma before each, a last comma and
// the shortcut set right in 8. The shortcut may have at most 8 characters, since 8 - size() is
// unsigned and would wrap to a huge count, on which insert throws.
std::string OlderLine(std::string description, char category, char ppe, char highlight, std::string shortcut) {
  description.resize(41, ' ');
  shortcut.insert(0, 8 - shortcut.size(), ' ');
  return description + "," + category + "," + ppe + "," + highlight + "," + shortcut;
}

// Puts 24 more characters, a comma and 23 blanks, behind the description. The category so moves
// from column 43 to 67, and the shortcut from columns 49-56 to 73-80.
std::string CurrentLine(std::string description, char category, char ppe, char highlight, std::string shortcut) {
  description.resize(41, ' ');
  shortcut.insert(0, 8 - shortcut.size(), ' ');
  return description + "," + std::string(23, ' ') + "," + category + "," + ppe + "," + highlight + "," + shortcut;
}

std::string Crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The length of the first line alone decides, without its line end, so 79 and 81 both fail. A file
// with no bytes counts as current, but an empty first line has length 0 and does not.
TEST(OlderLayout, OnlyAFirstLineOf80CharactersIsTheCurrentLayout) {
  const std::string current = CurrentLine("Ember Knight", '1', '!', '*', "EMBER");
  const std::string older = OlderLine("Ember Knight", '1', '!', '*', "EMBER");
  struct Case {
    const char* name;
    std::string file;
    bool current;
  } cases[] = {
      {"80 characters", Crlf({current}), true},
      {"80 then an older line", Crlf({current, older}), true},
      {"80 with a lone LF", current + "\n", true},
      {"80 without a line end", current, true},
      {"older layout", Crlf({older, current}), false},
      {"trailing blanks lost", Crlf({current.substr(0, 79)}), false},
      {"81 characters", Crlf({current + "x"}), false},
      {"an empty first line", Crlf({"", current}), false},
      {"an empty file", "", true},
      {"a byte 26 first", "\x1a" + Crlf({older}), true},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WriteFileBytes("zolma.cfg", c.file);
    EXPECT_EQ(IsCurrentLayout(), c.current) << c.name;
    EXPECT_EQ(IsCurrentLayoutOf(c.file), c.current) << c.name << " (the bytes read)";
  }
}

TEST(OlderLayout, ConversionWritesEveryDoorThatIsNotDeletedIn80Columns) {
  struct Case {
    const char* name;
    std::vector<std::string> older;
    // The lines expected for the doors that are kept. In the row cut at 52 characters, 48 stand
    // before the shortcut, so 4 of its 8 are left, a blank and TRA; the missing 4 are filled with
    // blanks on the right.
    std::vector<std::string> converted;
  } cases[] = {
      {"a door of each kind",
       {OlderLine("Ember Knight", '1', '!', '*', "EMBER"), OlderLine("Starport Traders", '2', ' ', '&', "TRADERS"),
        OlderLine("Midnight Trivia", ' ', ' ', ' ', "TRIVIA")},
       {CurrentLine("Ember Knight", '1', '!', '*', "EMBER"), CurrentLine("Starport Traders", '2', ' ', '&', "TRADERS"),
        CurrentLine("Midnight Trivia", ' ', ' ', ' ', "TRIVIA")}},
      {"PPE marks",
       {OlderLine("A", '1', 'Y', '^', "A"), OlderLine("B", '1', 'y', '^', "B"), OlderLine("C", '1', 'x', '^', "C")},
       {CurrentLine("A", '1', '!', '^', "A"), CurrentLine("B", '1', '!', '^', "B"),
        CurrentLine("C", '1', ' ', '^', "C")}},
      {"a wrong highlight", {OlderLine("A", '3', ' ', '#', "A")}, {CurrentLine("A", '3', ' ', ' ', "A")}},
      {"a lower-case shortcut", {OlderLine("A", '3', ' ', ' ', "pit fit")}, {CurrentLine("A", '3', ' ', ' ', "PIT FIT")}},
      {"deleted doors gone, the rest move up",
       {OlderLine("A", '1', ' ', ' ', "A"), OlderLine("Old one - deleted", '1', ' ', ' ', "OLD"),
        OlderLine("C", '1', ' ', ' ', "C")},
       {CurrentLine("A", '1', ' ', ' ', "A"), CurrentLine("C", '1', ' ', ' ', "C")}},
      {"text after column 56", {OlderLine("A", '1', ' ', ' ', "A") + "more"}, {CurrentLine("A", '1', ' ', ' ', "A")}},
      {"a short line filled out", {"Short door"}, {CurrentLine("Short door", ' ', ' ', ' ', "")}},
      {"a line cut in the shortcut", {OlderLine("A", '1', '!', '*', "TRADERS").substr(0, 52)},
       {CurrentLine("A", '1', '!', '*', "").substr(0, 72) + " TRA    "}},
      {"a blank line", {""}, {CurrentLine("", ' ', ' ', ' ', "")}},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WriteFileBytes("zolma.cfg", Crlf(c.older));
    DoorTable table;
    ConvertOlderLayout(table);
    EXPECT_EQ(ReadFileBytes("zolma.cfg"), Crlf(c.converted)) << c.name;
    // Deleted doors are counted too: the row with one gives 3, though only 2 lines are written.
    EXPECT_EQ(table.doorCount, static_cast<int>(c.older.size())) << c.name;
    EXPECT_EQ(FolderNames(), Names{"zolma.cfg"}) << c.name;
    EXPECT_TRUE(IsCurrentLayout()) << c.name;
  }
}

TEST(OlderLayout, ConversionOfALongCatalogueKeepsEveryDoorAndTheFilesSpelling) {
  std::vector<std::string> older;
  std::vector<std::string> converted;
  for (int n = 1; n <= 520; ++n) {
    older.push_back(OlderLine("Door " + std::to_string(n), '1', ' ', '*', "D" + std::to_string(n)));
    converted.push_back(CurrentLine("Door " + std::to_string(n), '1', ' ', '*', "D" + std::to_string(n)));
  }
  TempFolder folder;
  WriteFileBytes("ZOLMA.CFG", Crlf(older));
  DoorTable table;
  ConvertOlderLayout(table);
  EXPECT_EQ(table.doorCount, 520);
  // The catalogue is rewritten under the name it had, with no second file beside it.
  EXPECT_EQ(FolderNames(), Names{"ZOLMA.CFG"});
  EXPECT_EQ(ReadFileBytes("ZOLMA.CFG"), Crlf(converted));
}

TEST(OlderLayout, TheBackupIsAByteCopyWithTheCataloguesDate) {
  TempFolder folder;
  const std::string older = Crlf({OlderLine("Ember Knight", '1', '!', '*', "EMBER")});
  WriteFileBytes("zolma.cfg", older);
  // A backup already stands under the name the new one takes, so its bytes must be replaced, not
  // added to.
  WriteFileBytes("ZOLMA.BAK", "an older backup that is longer than the catalogue it held");
  // A whole second long past, in the file system's own clock.
  const auto when = std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time("zolma.cfg")) -
                    std::chrono::hours(24 * 365 * 20);
  // The date is set after the writing, which would otherwise move it back to the present.
  std::filesystem::last_write_time("zolma.cfg", when);
  EXPECT_EQ(BackupCatalogue(), 0);
  EXPECT_EQ(FolderNames(), (Names{"ZOLMA.BAK", "zolma.cfg"}));
  EXPECT_EQ(ReadFileBytes("ZOLMA.BAK"), older);
  EXPECT_EQ(std::filesystem::last_write_time("ZOLMA.BAK"), when);

  DoorTable table;
  ConvertOlderLayout(table);
  EXPECT_EQ(ReadFileBytes("ZOLMA.BAK"), older);
}

TEST(OlderLayout, WithoutACatalogueThereIsNoBackupAndNothingToMeasure) {
  TempFolder folder;
  EXPECT_EQ(BackupCatalogue(), 2);
  EXPECT_TRUE(FolderNames().empty());
  // EXPECT_THROW would not show the message, which is checked here as well. ADD_FAILURE is reached
  // only if the call returns.
  try {
    IsCurrentLayout();
    ADD_FAILURE() << "measured a missing file";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), "File not found");
  }
}

}  // namespace
}  // namespace zolma
