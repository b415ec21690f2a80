// Any bytes as "zolma.cfg": loaded, saved and loaded again. Nothing crashes
// or reads outside the table, every saved line is 80 characters with its
// commas in their columns, the second load gives exactly the doors that the
// save wrote, and saving those again changes no byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// A door as the file written for it loads back: the PPE mark becomes "!" in
// the file for "Y" in either case and a blank for anything else.
DoorEntry AsSaved(DoorEntry door) {
  door.ppeFlag = zolma::UpperCase(door.ppeFlag) == "Y" ? "Y" : " ";
  return door;
}

void CheckLines(const std::string& bytes, int expectedLines) {
  int lines = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    Check(end != std::string::npos);
    const std::string_view line(bytes.data() + at, end - at);
    Check(line.size() == static_cast<std::size_t>(zolma::kCatalogueLineWidth));
    for (std::size_t comma : {41u, 65u, 67u, 69u, 71u}) Check(line[comma] == ',');
    Check(line.find_first_of("\r\n\x1a") == std::string_view::npos);
    ++lines;
    at = end + 2;
  }
  Check(lines == expectedLines);
}

void CheckEmptyAfter(const DoorTable& table) {
  for (int number = table.doorCount + 1; number <= table.SlotCount(); ++number) {
    Check(table[number] == DoorEntry{});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zolma::fuzz::EnterScratchFolder();
  zolma::fuzz::WriteWholeFile(kName, std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    (void)zolma::IsCurrentLayout();
    DoorTable first;
    zolma::LoadDoorTable(first);
    Check(first.doorCount >= 0 && first.doorCount <= first.SlotCount());
    CheckEmptyAfter(first);
    zolma::SaveDoorTable(first);
    const std::string saved = zolma::fuzz::ReadWholeFile(kName);

    std::vector<DoorEntry> kept;
    for (int number = 1; number <= first.doorCount; ++number) {
      if (!zolma::IsDeleted(first[number])) kept.push_back(AsSaved(first[number]));
    }
    CheckLines(saved, static_cast<int>(kept.size()));
    Check(zolma::IsCurrentLayout());

    DoorTable second;
    zolma::LoadDoorTable(second);
    Check(second.doorCount == static_cast<int>(kept.size()));
    for (int number = 1; number <= second.doorCount; ++number) {
      Check(second[number] == kept[static_cast<std::size_t>(number - 1)]);
    }
    CheckEmptyAfter(second);

    zolma::SaveDoorTable(second);
    Check(zolma::fuzz::ReadWholeFile(kName) == saved);
  } catch (const zolma::RunFailure&) {
    // The scratch folder is ours alone: no file call may fail in it.
    Check(false);
  }
  return 0;
}
