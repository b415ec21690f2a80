// The catalogue's CSV, its check and the shown bulletin on any bytes.
// Nothing crashes; doors read without a problem are exported and read back
// as the same doors; every problem and finding is one line with its place;
// a shown bulletin never passes on a control byte of its file, so no file
// can act on the terminal it is shown on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bulletin/bulletin_show.hpp"
#include "catalogue/door_table.hpp"
#include "editor/catalogue_check.hpp"
#include "editor/door_csv.hpp"
#include "fuzz_support.hpp"

namespace {

using zolma::fuzz::Check;

bool OneLine(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
  }
  return true;
}

void CheckCsv(std::string_view text) {
  const zolma::CsvDoors read = zolma::DoorsFromCsv(text);
  for (const zolma::CsvProblem& problem : read.problems) {
    Check(problem.line >= 1);
    Check(OneLine(problem.field) && OneLine(problem.what) && !problem.what.empty());
  }
  if (!read.problems.empty()) {
    Check(read.doors.empty());
    return;
  }
  const zolma::CsvDoors back = zolma::DoorsFromCsv(zolma::CatalogueCsv(zolma::TableOfDoors(read.doors)));
  Check(back.problems.empty());
  Check(back.doors == read.doors);
  for (const zolma::DoorEntry& door : read.doors) {
    Check(zolma::CatalogueLine(door, door.ppePath).size() == 80);
  }
}

void CheckFindings(std::string_view bytes) {
  for (const zolma::CatalogueFinding& finding : zolma::CheckCatalogue(bytes)) {
    Check(finding.line >= 1);
    Check(OneLine(finding.what) && !finding.what.empty());
  }
}

// Every escape in the shown text begins one of the show's own sequences.
void CheckShown(std::string_view bytes) {
  for (const zolma::Charset charset : {zolma::Charset::kUtf8, zolma::Charset::kCp437, zolma::Charset::kCp437Guessed,
                                      zolma::Charset::kLatin1}) {
    const std::string shown = zolma::ShowBulletin(bytes, {charset, true, true, 80});
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const auto c = static_cast<unsigned char>(shown[i]);
      if (c == '\n') continue;
      if (c == 0x1b) {
        Check(i + 1 < shown.size() && shown[i + 1] == '[');
        std::size_t end = i + 2;
        while (end < shown.size() && ((shown[end] >= '0' && shown[end] <= '9') || shown[end] == ';')) ++end;
        Check(end < shown.size() && (shown[end] == 'm' || shown[end] == 'H' || shown[end] == 'J'));
        i = end;
        continue;
      }
      Check(c >= 32 && c != 127);
      // 128 to 159 are C1 controls to an 8-bit terminal unless it proved it shows them.
      if (charset == zolma::Charset::kCp437Guessed || charset == zolma::Charset::kLatin1) Check(c < 128 || c >= 160);
    }
    const std::string plain = zolma::ShowBulletin(bytes, {charset, false, false, 80});
    Check(plain.find('\x1b') == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckCsv(text);
  CheckFindings(text);
  CheckShown(text);
  return 0;
}
