// Any bytes as a usage file. The item the bulletin reads from the file and
// the item by a plain reading of the rule (cut at the limit) agree; the date
// and count taken from it, and the bulletin fields made of them, keep their
// widths and are always finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bulletin/bulletin_file.hpp"
#include "bulletin/usage_file.hpp"
#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "fuzz_support.hpp"

namespace {

using zolma::fuzz::Check;

constexpr char kName[] = "001.lst";

// The item rule read straight from its description, on the whole text.
std::optional<std::string> RuleItem(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::size_t at = 0;
  while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t')) ++at;
  const bool onlyBlanks = bytes.substr(0, at).find('\t') == std::string_view::npos;
  if (at == bytes.size()) {
    if (onlyBlanks) return std::nullopt;
    return std::string();
  }
  if (bytes[at] == '"') {
    const std::size_t close = bytes.find('"', at + 1);
    const std::string_view quoted =
        bytes.substr(at + 1, close == std::string_view::npos ? close : close - at - 1);
    return std::string(quoted.substr(0, zolma::kUsageItemLimit));
  }
  const std::size_t end = std::min(bytes.find_first_of(",\r\n", at), bytes.size());
  std::string item(bytes.substr(at, end - at));
  item.erase(item.find_last_not_of(' ') + 1);
  return item.substr(0, zolma::kUsageItemLimit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zolma::fuzz::EnterScratchFolder();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> item = RuleItem(bytes);
  zolma::fuzz::WriteWholeFile(kName, bytes);
  try {
    const std::string read = zolma::ReadStatsItem(kName);
    Check(item.has_value() && read == *item);
  } catch (const zolma::RunFailure& failure) {
    Check(!item.has_value() && failure.message() == zolma::kInputPastEnd);
  }
  if (!item) return 0;

  const std::string_view date = zolma::UsageDate(*item);
  Check(date.size() == std::min<std::size_t>(item->size(), 8));
  const float count = zolma::UsageCount(*item);
  Check(std::isfinite(count));
  const std::string lastUsed = zolma::LastUsedField(date);
  Check(lastUsed.size() == 5 + date.size());
  for (char c : lastUsed) Check(static_cast<unsigned char>(c) >= ' ');
  Check(zolma::TimesField(count).size() == 13);
  return 0;
}
