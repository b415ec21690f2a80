#include "catalogue/door_table.hpp"

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "files/dos_files.hpp"
#include "text/text_rules.hpp"

namespace zolma {

namespace {

constexpr char kSaveTable[] = "SaveDoorTable";
constexpr char kLoadTable[] = "LoadDoorTable";

// Every field written at its width keeps every later column in its place.
std::string Fitted(std::string_view field, int width) {
  std::string fitted(field.substr(0, static_cast<std::size_t>(width)));
  fitted.resize(static_cast<std::size_t>(width), ' ');
  return fitted;
}

bool IsHighlight(std::string_view highlight) {
  return highlight == "*" || highlight == "&" || highlight == "^" || highlight == " ";
}

}  // namespace

bool IsDeleted(const DoorEntry& door) {
  return UpperCase(door.description).find("DELETED") != std::string::npos;
}

// The widths with their commas put the description in columns 1 to 41, the path in 43 to 65, the
// category in 67, the flag in 69, the highlight in 71 and the shortcut in 73 to 80.
std::string CatalogueLine(const DoorEntry& door, std::string_view pathText) {
  std::string category = TrimLeft(TrimRight(door.category));
  if (category.empty()) category = " ";
  std::string line = Fitted(door.description, kDescriptionWidth);
  line += ',';
  line += Fitted(pathText, kPathWidth);
  line += ',';
  line += Fitted(category, 1);
  line += ',';
  // The file holds "!" where the table holds "Y"; DoorFromLine turns it back.
  line += UpperCase(door.ppeFlag) == "Y" ? '!' : ' ';
  line += ',';
  // An empty or unknown highlight becomes one blank, which keeps the shortcut in column 73.
  line += IsHighlight(door.highlight) ? door.highlight : " ";
  line += ',';
  line += Fitted(door.shortcut, kShortcutWidth);
  return line;
}

namespace {

// Columns of the fields in a line of the current layout, 0-based.
constexpr std::size_t kPathColumn = 42;
constexpr std::size_t kCategoryColumn = 66;
constexpr std::size_t kPpeColumn = 68;
constexpr std::size_t kHighlightColumn = 70;
constexpr std::size_t kShortcutColumn = 72;

void SetOneCharacter(std::string& field, char c) {
  if (field.size() == 1) {
    field[0] = c;
  } else {
    field.assign(1, c);
  }
}

// Every field of the door is set from the line. A short line is read as
// if filled out with blanks to the full width, so that every field is taken
// whole, at its width, in one step; a start sets five hundred doors.
void SetDoorFromLine(DoorEntry& door, std::string_view line) {
  constexpr auto kWidth = static_cast<std::size_t>(kCatalogueLineWidth);
  char padded[kWidth];
  const char* columns = line.data();
  if (line.size() < kWidth) {
    if (!line.empty()) std::memcpy(padded, line.data(), line.size());
    std::memset(padded + line.size(), ' ', kWidth - line.size());
    columns = padded;
  }
  door.description.assign(columns, kDescriptionWidth);
  door.ppePath.assign(columns + kPathColumn, kPathWidth);
  SetOneCharacter(door.category, columns[kCategoryColumn]);
  const char ppe = columns[kPpeColumn];
  SetOneCharacter(door.ppeFlag, ppe == '!' ? 'Y' : ppe);
  const char highlight = columns[kHighlightColumn];
  SetOneCharacter(door.highlight, IsHighlight(std::string_view(&highlight, 1)) ? highlight : ' ');
  door.shortcut.assign(columns + kShortcutColumn, kShortcutWidth);
  // As UpperCase: a to z only.
  for (char& c : door.shortcut) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// An emptied slot holds no door; its fields keep their room for the next.
void EmptyDoor(DoorEntry& door) {
  door.description.clear();
  door.ppePath.clear();
  door.category.clear();
  door.ppeFlag.clear();
  door.highlight.clear();
  door.shortcut.clear();
}

}  // namespace

DoorEntry DoorFromLine(std::string_view line) {
  DoorEntry door;
  SetDoorFromLine(door, line);
  return door;
}

DoorEntry& DoorTable::Reached(int number) const {
  if (number < 0 || number > slotCount_) throw std::out_of_range("DoorTable: no such slot");
  const auto slot = static_cast<std::size_t>(number);
  if (slot >= slots_.size()) {
    // Only a table moved from lacks its room; every other one has it.
    slots_.reserve(static_cast<std::size_t>(slotCount_) + 1);
    slots_.resize(slot + 1);
  }
  DoorEntry& door = slots_[slot];
  if (slot < lineStarts_.size() && lineStarts_[slot] != kRead) {
    std::string_view text = std::string_view(catalogue_).substr(0, textSize_).substr(lineStarts_[slot]);
    std::string_view line;
    NextTextLine(text, line);
    SetDoorFromLine(door, line);
    // Only once the door is whole: a read cut short by a failure is made again.
    lineStarts_[slot] = kRead;
  }
  return door;
}

void DoorTable::ForgetLines() {
  lineStarts_.clear();
  lineStarts_.shrink_to_fit();
  catalogue_.clear();
  catalogue_.shrink_to_fit();
  textSize_ = 0;
}

void LoadDoorTable(DoorTable& table) {
  std::vector<std::string> lines = ReadTextLines(kCatalogueName, kLoadTable);
  table.ForgetLines();
  int count = static_cast<int>(lines.size());
  table.EnsureSlots(count);
  for (int number = 1; number <= table.SlotCount(); ++number) {
    table[number] = number <= count ? DoorFromLine(lines[static_cast<std::size_t>(number - 1)]) : DoorEntry{};
  }
  table.doorCount = count;
}

void LoadDoorTableFrom(DoorTable& table, std::string bytes) {
  table.ForgetLines();
  const std::string_view whole = TextBeforeEndMark(bytes);
  std::string_view text = whole;
  std::string_view line;
  std::vector<std::size_t> starts(1, DoorTable::kRead);
  while (NextTextLine(text, line)) starts.push_back(static_cast<std::size_t>(line.data() - whole.data()));
  const int count = static_cast<int>(starts.size()) - 1;
  table.EnsureSlots(count);
  // Slots not built yet are empty already.
  for (std::size_t slot = static_cast<std::size_t>(count) + 1; slot < table.slots_.size(); ++slot) {
    EmptyDoor(table.slots_[slot]);
  }
  table.textSize_ = whole.size();
  table.catalogue_ = std::move(bytes);
  table.lineStarts_ = std::move(starts);
  table.doorCount = count;
}

void SaveDoorTable(const DoorTable& table, DeletedDoors deleted) {
  std::vector<std::string> lines;
  for (int number = 1; number <= table.doorCount; ++number) {
    const DoorEntry& door = table[number];
    if (deleted == DeletedDoors::kKept || !IsDeleted(door)) lines.push_back(CatalogueLine(door, door.ppePath));
  }
  ReplaceFile(kCatalogueName, TextFileBytes(lines), kSaveTable);
}

}  // namespace zolma
