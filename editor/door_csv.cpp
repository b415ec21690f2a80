/*
 * Converts between the door table and CSV text. Export writes the header and one row for each slot
 * in use, with padding trimmed and text turned to UTF-8. Import first maps the header's names to
 * field positions, then has DoorOfRow check each row through a RowReader, which adds to one shared
 * list of problems. Checking goes on after a bad field or row, so one run reports as many faults
 * as it can, but doors are handed over only when the list is empty. TableOfDoors then numbers them
 * by their order.
 */
#include "editor/door_csv.hpp"

#include <array>
#include <optional>

#include "editor/answer_rules.hpp"
#include "text/cp437.hpp"
#include "text/cp437_utf8.hpp"
#include "text/csv.hpp"
#include "text/text_rules.hpp"

namespace zolma {
namespace {

// The order must match kColumnNames, which is indexed by these values. kDoor stands first so that
// the search for missing columns can begin after it; kColumns is the count.
enum Column { kDoor, kDescription, kCategory, kPpe, kPath, kHighlight, kShortcut, kColumns };
constexpr std::array<std::string_view, kColumns> kColumnNames = {"door",      "description", "category", "ppe",
                                                                 "path",      "highlight",   "shortcut"};

// A field in quotes for a problem's line; a control character, which would
// break that line or act on the terminal, as "?".
std::string Quoted(std::string_view utf8) {
  // Bytes from 128 up pass unchanged, which keeps UTF-8 sequences whole; a tab comes out as "?".
  std::string quoted = "\"";
  for (char c : utf8) quoted += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
  return quoted + "\"";
}

// A byte that would end the catalogue's line or the whole file where it stood.
bool EndsLineOrFile(char c) { return c == '\n' || c == '\r' || c == 26; }

// Ties the checks of one row to its line number and to the caller's list. It holds a reference to
// that list, so the list must outlive it.
class RowReader {
 public:
  RowReader(int line, std::vector<CsvProblem>& problems) : line_(line), problems_(problems) {}

  void Problem(std::string_view field, std::string what) {
    problems_.push_back({line_, std::string(field), std::move(what)});
  }

  // The field's CP437 bytes, or no value after a problem.
  std::optional<std::string> Text(std::string_view field, std::string_view utf8) {
    Utf8ToCp437Result converted = Utf8ToCp437(utf8);
    if (!converted.problem.empty()) {
      Problem(field, converted.problem);
      return std::nullopt;
    }
    // The converted bytes are tested because CP437 has glyphs for these codes too: 26 is also a
    // right arrow. The message shows the glyph, since the raw control byte would come out of
    // Quoted as "?".
    for (char c : converted.text) {
      if (!EndsLineOrFile(c)) continue;
      std::string glyph;
      AppendUtf8(glyph, Cp437Glyph(static_cast<std::uint8_t>(c)));
      Problem(field, Quoted(glyph) + " (byte " + std::to_string(static_cast<unsigned char>(c)) +
                         ") cannot stand in a catalogue line");
      return std::nullopt;
    }
    return converted.text;
  }

  // The text, blanks beyond it not counted, or no value when it is wider.
  std::optional<std::string> Within(std::string_view field, std::string text, int width) {
    // The text is CP437 by now, one byte to a character, so size() counts characters. In UTF-8 an
    // accented letter would count twice.
    if (static_cast<int>(text.size()) > width) {
      Problem(field, std::to_string(text.size()) + " characters, at most " + std::to_string(width));
      return std::nullopt;
    }
    return text;
  }

 private:
  int line_;
  std::vector<CsvProblem>& problems_;
};

// Fields are judged independently, and a row with several faults reports them all. Comparing the
// list's length with its length at the start tells whether this row added a problem, whatever
// earlier rows left there.
std::optional<DoorEntry> DoorOfRow(const CsvRecord& record, const std::array<int, kColumns>& at,
                                   std::vector<CsvProblem>& problems) {
  RowReader row(record.line, problems);
  const std::size_t before = problems.size();
  auto field = [&](Column column) -> std::string_view {
    // The index fits the row because DoorsFromCsv skips rows whose field count differs from the
    // header's.
    return at[column] < 0 ? std::string_view() : std::string_view(record.fields[static_cast<std::size_t>(at[column])]);
  };
  DoorEntry door;

  if (auto text = row.Text("description", field(kDescription))) {
    // Blanks at the end are dropped before the width is tested, so a description padded beyond 41
    // characters still passes when its text fits.
    if (auto fits = row.Within("description", TrimRight(*text), kDescriptionWidth)) door.description = FitDescription(*fits);
  }

  const std::string category = TrimRight(TrimLeft(field(kCategory)));
  if (category.empty()) {
    door.category = " ";
  } else if (category.size() == 1 && category[0] >= '1' && category[0] <= '9') {
    door.category = category;
  } else {
    row.Problem("category", Quoted(field(kCategory)) + " is not 1 to 9 or empty");
  }

  const std::string ppe = UpperCase(TrimRight(TrimLeft(field(kPpe))));
  if (ppe == "Y") {
    door.ppeFlag = "Y";
  } else if (ppe == "N" || ppe.empty()) {
    door.ppeFlag = " ";
  } else {
    row.Problem("ppe", Quoted(field(kPpe)) + " is not Y, N or empty");
  }

  if (auto text = row.Text("path", field(kPath))) {
    if (auto fits = row.Within("path", TrimRight(*text), kPathWidth)) door.ppePath = FitPath(*fits);
  }

  const std::string highlight = TrimRight(TrimLeft(field(kHighlight)));
  if (highlight.empty()) {
    door.highlight = " ";
  } else if (highlight == "*" || highlight == "&" || highlight == "^") {
    door.highlight = highlight;
  } else {
    row.Problem("highlight", Quoted(field(kHighlight)) + " is not *, &, ^ or empty");
  }

  if (auto text = row.Text("shortcut", field(kShortcut))) {
    // The blanks on the left are the right alignment's; those on the right
    // are the shortcut's own, as a catalogue written by hand may hold them.
    if (auto fits = row.Within("shortcut", TrimLeft(*text), kShortcutWidth)) door.shortcut = FitShortcut(*fits);
  }
  if (problems.size() != before) return std::nullopt;
  return door;
}

}  // namespace

// The fields must be given in the order of kCsvHeader. A flag other than "Y" or "y" is written as
// "N", which the import reads back as a blank flag.
std::string CatalogueCsv(const DoorTable& table) {
  std::string csv(kCsvHeader);
  csv += "\r\n";
  for (int number = 1; number <= table.doorCount; ++number) {
    const DoorEntry& door = table[number];
    const std::string highlight = TrimRight(door.highlight);
    csv += CsvRow({std::to_string(number), Cp437ToUtf8(TrimRight(door.description)),
                   Cp437ToUtf8(TrimRight(TrimLeft(door.category))), UpperCase(door.ppeFlag) == "Y" ? "Y" : "N",
                   Cp437ToUtf8(TrimRight(door.ppePath)), Cp437ToUtf8(highlight), Cp437ToUtf8(TrimLeft(door.shortcut))});
  }
  return csv;
}

CsvDoors DoorsFromCsv(std::string_view csv) {
  CsvDoors result;
  const CsvText text = ReadCsv(csv);
  if (text.records.empty()) {
    result.problems.push_back({text.error.empty() ? 1 : text.errorLine, text.error.empty() ? "header" : "",
                               text.error.empty() ? "no header row (" + std::string(kCsvHeader) + ")" : text.error});
    return result;
  }
  const CsvRecord& header = text.records.front();
  std::array<int, kColumns> at;
  at.fill(-1);
  // Fills at with the position of each known column, -1 meaning not seen. A header that begins
  // "Shortcut,description" gives at[kShortcut] = 0 and at[kDescription] = 1.
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const std::string name = UpperCase(TrimRight(TrimLeft(header.fields[i])));
    int column = 0;
    while (column < kColumns && UpperCase(kColumnNames[static_cast<std::size_t>(column)]) != name) ++column;
    if (column == kColumns) {
      result.problems.push_back({header.line, "header", "unknown column " + Quoted(header.fields[i])});
    } else if (at[static_cast<std::size_t>(column)] >= 0) {
      const std::string_view given = kColumnNames[static_cast<std::size_t>(column)];
      result.problems.push_back({header.line, "header", "column " + Quoted(given) + " given twice"});
    } else {
      at[static_cast<std::size_t>(column)] = static_cast<int>(i);
    }
  }
  // Begins after kDoor, the one column that may be missing.
  for (int column = kDescription; column < kColumns; ++column) {
    if (at[static_cast<std::size_t>(column)] < 0) {
      result.problems.push_back(
          {header.line, "header", "no column " + Quoted(kColumnNames[static_cast<std::size_t>(column)])});
    }
  }
  // Rows are not looked at under a bad header, as their fields could not be matched to columns.
  if (!result.problems.empty()) return result;

  for (std::size_t r = 1; r < text.records.size(); ++r) {
    const CsvRecord& record = text.records[r];
    if (record.fields.size() != header.fields.size()) {
      result.problems.push_back({record.line, "row",
                                 std::to_string(record.fields.size()) + " fields, the header has " +
                                     std::to_string(header.fields.size())});
      continue;
    }
    // Record 0 is the header, so record r is door r. Testing for equality reports the limit once,
    // at row 501, and not again for the rows after it, whose fields are still checked.
    if (r == static_cast<std::size_t>(kDoorSlots) + 1) {
      // The editor's add and insert refuse a door past the last slot.
      result.problems.push_back({record.line, "row", "door " + std::to_string(r) + ", the catalogue holds at most " +
                                                         std::to_string(kDoorSlots)});
    }
    if (std::optional<DoorEntry> door = DoorOfRow(record, at, result.problems)) result.doors.push_back(*door);
  }
  if (!text.error.empty()) result.problems.push_back({text.errorLine, "", text.error});
  // Doors from good rows were collected beside the problems; clearing them keeps a caller from
  // taking a partial list for the whole catalogue.
  if (!result.problems.empty()) result.doors.clear();
  return result;
}

DoorTable TableOfDoors(const std::vector<DoorEntry>& doors) {
  DoorTable table;
  // Slots are made before the loop writes to them. The list counts from 0 and the table from 1, so
  // doors[0] becomes door 1. The limit on doors is not tested here but in DoorsFromCsv.
  table.EnsureSlots(static_cast<int>(doors.size()));
  for (std::size_t i = 0; i < doors.size(); ++i) table[static_cast<int>(i) + 1] = doors[i];
  table.doorCount = static_cast<int>(doors.size());
  return table;
}

}  // namespace zolma
