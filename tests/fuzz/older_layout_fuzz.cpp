// Any bytes as an older "zolma.cfg": converted in place. Nothing crashes,
// the backup is the old file byte for byte, every line written is an
// 80-character line of the current layout with a blank path, and loading the
// converted file gives the doors of the old one that are not deleted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/door_table.hpp"
#include "catalogue/older_layout.hpp"
#include "files/run_failure.hpp"
#include "text/text_rules.hpp"
#include "fuzz_support.hpp"

namespace {

using zolma::DoorEntry;
using zolma::DoorTable;
using zolma::fuzz::Check;

constexpr char kName[] = "zolma.cfg";
constexpr char kBackup[] = "zolma.bak";

// The lines of a text file as its readers split them: CR LF, a lone CR or a
// lone LF ends a line, a byte 26 ends the file.
std::vector<std::string> TextLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    lines.emplace_back(bytes.substr(at, end - at));
    at = end + 1;
    if (end < bytes.size() && bytes[end] == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return lines;
}

std::string Field(const std::string& line, std::size_t first, std::size_t width) {
  std::string field = first <= line.size() ? line.substr(first - 1, width) : std::string();
  field.resize(width, ' ');
  return field;
}

// The door an older line holds, as the converted file loads it back.
DoorEntry OlderDoor(const std::string& line) {
  DoorEntry door;
  door.description = Field(line, 1, zolma::kDescriptionWidth);
  door.ppePath = std::string(zolma::kPathWidth, ' ');
  door.category = Field(line, 43, 1);
  const std::string mark = zolma::UpperCase(Field(line, 45, 1));
  door.ppeFlag = mark == "!" || mark == "Y" ? "Y" : " ";
  door.highlight = Field(line, 47, 1);
  if (door.highlight.find_first_not_of("*&^ ") != std::string::npos) door.highlight = " ";
  door.shortcut = zolma::UpperCase(Field(line, 49, zolma::kShortcutWidth));
  return door;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zolma::fuzz::EnterScratchFolder();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zolma::fuzz::WriteWholeFile(kName, bytes);
  try {
    Check(zolma::BackupCatalogue() == 0);
    Check(zolma::fuzz::ReadWholeFile(kBackup) == bytes);
    (void)zolma::IsCurrentLayout();

    DoorTable table;
    zolma::ConvertOlderLayout(table);
    const std::vector<std::string> lines = TextLines(bytes);
    Check(table.doorCount == static_cast<int>(lines.size()));
    std::vector<DoorEntry> kept;
    for (const std::string& line : lines) {
      DoorEntry door = OlderDoor(line);
      if (!zolma::IsDeleted(door)) kept.push_back(door);
    }

    const std::string converted = zolma::fuzz::ReadWholeFile(kName);
    Check(converted.size() == kept.size() * (zolma::kCatalogueLineWidth + 2));
    Check(zolma::IsCurrentLayout());
    DoorTable loaded;
    zolma::LoadDoorTable(loaded);
    Check(loaded.doorCount == static_cast<int>(kept.size()));
    for (int number = 1; number <= loaded.doorCount; ++number) {
      Check(loaded[number] == kept[static_cast<std::size_t>(number - 1)]);
    }
  } catch (const zolma::RunFailure&) {
    Check(false);
  }
  return 0;
}
