#include "catalogue/older_layout.hpp"

#include <cstddef>
#include <string>
#include <vector>

#include "files/dos_files.hpp"
#include "files/file_helpers.hpp"

namespace zolma {

namespace {

constexpr char kCheckLayout[] = "CheckCatalogueLayout";
constexpr char kConvert[] = "ConvertOlderLayout";

// An older line as the current layout holds the same door: the fields moved
// to their current columns, an empty path between. The current reader then
// applies its rules to it (widths, upper-case shortcut, "!" for a PPE).
std::string AsCurrentLine(std::string_view line) {
  auto columns = [line](std::size_t first, std::size_t width) {
    std::string field(first <= line.size() ? line.substr(first - 1, width) : std::string_view());
    field.resize(width, ' ');
    return field;
  };
  return columns(1, kDescriptionWidth) + "," + std::string(kPathWidth, ' ') + "," + columns(43, 1) + "," +
         columns(45, 1) + "," + columns(47, 1) + "," + columns(49, kShortcutWidth);
}

}  // namespace

DoorEntry DoorFromOlderLine(std::string_view line) { return DoorFromLine(AsCurrentLine(line)); }

int BackupCatalogue() {
  int code = 0;
  return CopyFile(kCatalogueName, kBackupName, code);
}

bool IsCurrentLayout() {
  InputFile file(kCatalogueName, kCheckLayout);
  std::string first;
  if (!file.NextLine(first)) return true;
  return first.size() == static_cast<std::size_t>(kCatalogueLineWidth);
}

bool IsCurrentLayoutOf(std::string_view bytes) {
  std::string_view text = TextBeforeEndMark(bytes);
  std::string_view first;
  if (!NextTextLine(text, first)) return true;
  return first.size() == static_cast<std::size_t>(kCatalogueLineWidth);
}

void ConvertOlderLayout(DoorTable& table) {
  std::vector<std::string> lines = ReadTextLines(kCatalogueName, kConvert);
  int count = static_cast<int>(lines.size());
  table.EnsureSlots(count);
  std::vector<std::string> converted;
  for (int number = 1; number <= count; ++number) {
    DoorEntry& door = table[number];
    door = DoorFromOlderLine(lines[static_cast<std::size_t>(number - 1)]);
    if (!IsDeleted(door)) converted.push_back(CatalogueLine(door, std::string(kPathWidth, ' ')));
  }
  table.doorCount = count;
  ReplaceFile(kCatalogueName, TextFileBytes(converted), kConvert);
}

}  // namespace zolma
