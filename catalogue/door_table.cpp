#include "catalogue/door_table.hpp"

#include <cstddef>

#include "files/dos_files.hpp"
#include "text/text_rules.hpp"

namespace zolma {

namespace {

constexpr char kSaveTable[] = "SaveDoorTable";
constexpr char kLoadTable[] = "LoadDoorTable";

// The characters of the line in columns first to first + width - 1, as many
// as the line holds, filled out with blanks to the width.
// Put straight into the field: a start fills five hundred doors.
void AssignColumns(std::string& field, std::string_view line, int first, int width) {
  const auto start = static_cast<std::size_t>(first - 1);
  field.assign(start < line.size() ? line.substr(start, static_cast<std::size_t>(width)) : std::string_view());
  field.resize(static_cast<std::size_t>(width), ' ');
}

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

std::string CatalogueLine(const DoorEntry& door, std::string_view pathText) {
  std::string category = TrimLeft(TrimRight(door.category));
  if (category.empty()) category = " ";
  std::string line = Fitted(door.description, kDescriptionWidth);
  line += ',';
  line += Fitted(pathText, kPathWidth);
  line += ',';
  line += Fitted(category, 1);
  line += ',';
  line += UpperCase(door.ppeFlag) == "Y" ? '!' : ' ';
  line += ',';
  line += IsHighlight(door.highlight) ? door.highlight : " ";
  line += ',';
  line += Fitted(door.shortcut, kShortcutWidth);
  return line;
}

namespace {

// Every field of the door is set from the line.
void SetDoorFromLine(DoorEntry& door, std::string_view line) {
  AssignColumns(door.description, line, 1, kDescriptionWidth);
  AssignColumns(door.ppePath, line, 43, kPathWidth);
  AssignColumns(door.category, line, 67, 1);
  AssignColumns(door.ppeFlag, line, 69, 1);
  if (door.ppeFlag == "!") door.ppeFlag = "Y";
  AssignColumns(door.highlight, line, 71, 1);
  if (!IsHighlight(door.highlight)) door.highlight = " ";
  AssignColumns(door.shortcut, line, 73, kShortcutWidth);
  // As UpperCase: a to z only.
  for (char& c : door.shortcut) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace

DoorEntry DoorFromLine(std::string_view line) {
  DoorEntry door;
  SetDoorFromLine(door, line);
  return door;
}

void LoadDoorTable(DoorTable& table) {
  std::vector<std::string> lines = ReadTextLines(kCatalogueName, kLoadTable);
  int count = static_cast<int>(lines.size());
  table.EnsureSlots(count);
  for (int number = 1; number <= table.SlotCount(); ++number) {
    table[number] = number <= count ? DoorFromLine(lines[static_cast<std::size_t>(number - 1)]) : DoorEntry{};
  }
  table.doorCount = count;
}

void LoadDoorTableFrom(DoorTable& table, std::string_view bytes) {
  std::string_view text = TextBeforeEndMark(bytes);
  std::string_view line;
  int count = 0;
  while (NextTextLine(text, line)) {
    ++count;
    table.EnsureSlots(count);
    SetDoorFromLine(table[count], line);
  }
  for (int number = count + 1; number <= table.SlotCount(); ++number) table[number] = DoorEntry{};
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
