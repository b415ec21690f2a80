/*
 * Compares the bytes of a catalogue with the layout of 80-column lines and lists the differences,
 * changing nothing. CheckCatalogue cuts the bytes at the first Ctrl-Z, splits the rest into lines
 * and judges the layout by the first line alone. In the older layout it looks only at line ends;
 * otherwise it also checks each line's width, passes the line to CheckFields and looks for
 * repeated shortcuts. FindingLines then turns the findings into text for output.
 */
#include "editor/catalogue_check.hpp"

#include <cstddef>
#include <map>
#include <optional>

#include "catalogue/door_table.hpp"
#include "files/end_mark.hpp"
#include "text/cp437_utf8.hpp"
#include "text/text_rules.hpp"

namespace zolma {
namespace {

// Columns count from 1, and a separator stands behind each field but the last: the path starts at
// 43, is 23 wide and so ends at 65, with its comma at 66.
constexpr int kSeparatorColumns[] = {42, 66, 68, 70, 72};
constexpr int kPathColumn = 43;
constexpr int kCategoryColumn = 67;
constexpr int kPpeColumn = 69;
constexpr int kHighlightColumn = 71;
constexpr int kShortcutColumn = 73;

enum class LineEnd { kCrLf, kLf, kCr, kNone };

// The text is a view into the bytes given to CheckCatalogue, so a Line must not outlive them.
struct Line {
  std::string_view text;
  LineEnd end = LineEnd::kNone;
};

// A CP437 text in quotes as it shows in UTF-8; a control byte, which would
// act on the terminal, as "?".
std::string Shown(std::string_view cp437) {
  std::string text;
  for (char c : cp437) {
    // Where char is signed, a CP437 byte from 128 up would be negative and pass for a control byte
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    text += byte < 32 || byte == 127 ? std::string("?") : Cp437ToUtf8(std::string_view(&c, 1));
  }
  return "\"" + text + "\"";
}

// The lines as the editor's reader splits them: CR LF, LF or CR ends one.
std::vector<Line> SplitLines(std::string_view bytes) {
  std::vector<Line> lines;
  std::size_t start = 0;
  // A line end at the very end of the bytes opens no further line, and empty input gives no lines.
  // Only the last line can keep kNone.
  while (start < bytes.size()) {
    const std::size_t stop = bytes.find_first_of("\r\n", start);
    Line line;
    if (stop == std::string_view::npos) {
      line.text = bytes.substr(start);
      lines.push_back(line);
      break;
    }
    line.text = bytes.substr(start, stop - start);
    if (bytes[stop] == '\n') {
      line.end = LineEnd::kLf;
      start = stop + 1;
    } else if (stop + 1 < bytes.size() && bytes[stop + 1] == '\n') {
      // CR LF has to be taken as one end; as two, each such line would be followed by an empty one
      // and the numbers of later lines would be wrong.
      line.end = LineEnd::kCrLf;
      start = stop + 2;
    } else {
      line.end = LineEnd::kCr;
      start = stop + 1;
    }
    lines.push_back(line);
  }
  return lines;
}

// A column behind the end of the line reads as a blank, so a short line gets no category, PPE or
// highlight finding for columns it lacks. The column must be at least 1.
char At(std::string_view line, int column) {
  return static_cast<std::size_t>(column) <= line.size() ? line[static_cast<std::size_t>(column - 1)] : ' ';
}

void CheckFields(std::string_view line, int number, std::vector<CatalogueFinding>& findings) {
  auto find = [&](std::string what) { findings.push_back({number, std::move(what)}); };
  for (int column : kSeparatorColumns) {
    // At would give a blank for a missing column and so report a wrong separator; the length test
    // leaves a short line to the width finding.
    if (static_cast<std::size_t>(column) <= line.size() && At(line, column) != ',') {
      find("separator out of place: column " + std::to_string(column) + " holds " +
           Shown(line.substr(static_cast<std::size_t>(column - 1), 1)) + ", not \",\"");
    }
  }
  const char category = At(line, kCategoryColumn);
  if (category != ' ' && !(category >= '1' && category <= '9')) {
    find("category " + Shown(std::string_view(&category, 1)) + " is not 1 to 9 or blank");
  }
  const char ppe = At(line, kPpeColumn);
  if (ppe != ' ' && ppe != '!') find("PPE flag " + Shown(std::string_view(&ppe, 1)) + " is not \"!\" or blank");
  const char highlight = At(line, kHighlightColumn);
  if (highlight != ' ' && highlight != '*' && highlight != '&' && highlight != '^') {
    find("highlight " + Shown(std::string_view(&highlight, 1)) + " is not *, &, ^ or blank");
  }
  // substr throws when its start lies behind the end of the text, so a line that stops before the
  // field gives an empty view instead.
  const std::string_view path =
      line.size() >= kPathColumn ? line.substr(kPathColumn - 1, kPathWidth) : std::string_view();
  if (ppe != '!' && !TrimRight(path).empty()) find("PPE path " + Shown(TrimRight(path)) + " on a door that is no PPE");
  const std::string_view shortcut =
      line.size() >= kShortcutColumn ? line.substr(kShortcutColumn - 1, kShortcutWidth) : std::string_view();
  if (UpperCase(shortcut) != shortcut) find("shortcut " + Shown(shortcut) + " is not in capitals");
  // Trailing blanks show a wrong alignment: "AB" followed by six blanks trims to 2 characters, not
  // 8. A field of blanks alone is a door without a shortcut and passes.
  if (!TrimRight(shortcut).empty() && TrimRight(shortcut).size() != shortcut.size()) {
    find("shortcut " + Shown(shortcut) + " is not right-aligned");
  }
}

}  // namespace

std::vector<CatalogueFinding> CheckCatalogue(std::string_view bytes) {
  std::vector<CatalogueFinding> findings;
  const std::size_t endMark = bytes.find('\x1a');
  // Without a Ctrl-Z, endMark is npos and substr takes all the bytes.
  const std::string_view read = bytes.substr(0, endMark);
  const std::vector<Line> lines = SplitLines(read);
  // An empty file has no first line to judge by and does not count as older.
  const bool older = !lines.empty() && lines.front().text.size() != static_cast<std::size_t>(kCatalogueLineWidth);
  if (older) {
    findings.push_back({1, "the older layout (the first line is " + std::to_string(lines.front().text.size()) +
                               " columns, not 80): the editor converts the file"});
  }
  std::map<std::string, int> shortcutLines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const Line& line = lines[i];
    if (!older && line.text.size() != static_cast<std::size_t>(kCatalogueLineWidth)) {
      findings.push_back({number, std::to_string(line.text.size()) + " columns, not 80"});
    }
    if (line.end == LineEnd::kLf) findings.push_back({number, "ends in LF alone, not CR LF"});
    if (line.end == LineEnd::kCr) findings.push_back({number, "ends in CR alone, not CR LF"});
    if (line.end == LineEnd::kNone) findings.push_back({number, "has no line end (CR LF)"});
    // The column positions hold for the current layout only, so field checks on older lines would
    // report nonsense.
    if (older) continue;
    CheckFields(line.text, number, findings);
    const DoorEntry door = DoorFromLine(line.text);
    // Trimmed on both sides, so that a badly aligned shortcut still meets its double. Blank
    // shortcuts and deleted doors take no part.
    const std::string shortcut = TrimRight(TrimLeft(door.shortcut));
    if (shortcut.empty() || IsDeleted(door)) continue;
    const auto [first, fresh] = shortcutLines.emplace(shortcut, number);
    if (!fresh) {
      findings.push_back({number, "shortcut " + Shown(shortcut) + " is door " + std::to_string(first->second) +
                                      "'s too: a caller's command opens only the first"});
    }
  }
  // This search needs the full bytes, not the part cut at the mark, to count the lines that follow
  // it.
  if (const std::optional<EndMarkInside> mark = FindEndMarkInside(bytes)) {
    const std::string after = mark->linesAfter == 0   ? "the rest of this line, and a save drops it"
                              : mark->linesAfter == 1 ? "the line after it, and a save drops it"
                                                      : "the " + std::to_string(mark->linesAfter) +
                                                            " lines after it, and a save drops them";
    findings.push_back({mark->line, "a Ctrl-Z ends the file here: no reader sees " + after});
  }
  return findings;
}

std::string FindingLines(std::string_view fileName, const std::vector<CatalogueFinding>& findings) {
  std::string text;
  for (const CatalogueFinding& finding : findings) {
    text += std::string(fileName) + ":" + std::to_string(finding.line) + ": " + finding.what + "\n";
  }
  return text;
}

}  // namespace zolma
