// A whole bulletin run over a board made from the input: the catalogue's
// bytes under one of its spellings or as something else (a link, a folder, a
// pipe, nothing), a usage folder under one of its spellings (or missing, or a
// file), usage files of any names, kinds and bytes, and a bulletin name that
// may stand for a file, a read-only file, a folder, a link or a missing
// folder. The run either writes a bulletin whose every byte is what a reading
// of the same files by the rules of the catalogue, the usage files and the
// bulletin expects, or ends with the failure that reading expects and leaves
// an earlier bulletin whole. No temporary file is ever left behind.
//
// The reading here is the target's own: it shares nothing with the
// program's readers but the number rules (TextValue, NumberText).
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_run.hpp"
#include "console/text_console.hpp"
#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "fuzz_support.hpp"
#include "support/scripted_device.hpp"
#include "text/text_rules.hpp"

namespace {

using zolma::fuzz::Check;

constexpr std::size_t kMostCatalogueBytes = 8192;
constexpr std::size_t kMostUsageBytes = 256;
constexpr int kMostUsageEntries = 16;

// A console that keeps no frames.
class QuietDevice : public zolma::ScriptedDevice {
 public:
  void Show(const zolma::Screen&, const zolma::CursorView&) override {}
};

// What stands under a name on the board.
enum class Kind { kFile, kFolder, kLinkToFile, kDanglingLink, kPipe, kLinkToFolder };
constexpr int kKinds = 6;

void Make(const std::string& name, Kind kind, std::string_view bytes) {
  namespace fs = std::filesystem;
  const std::string target = "elsewhere/" + std::to_string(std::hash<std::string>{}(name));
  switch (kind) {
    case Kind::kFile:
      zolma::fuzz::WriteWholeFile(name, bytes);
      break;
    case Kind::kFolder:
      fs::create_directory(name);
      break;
    case Kind::kLinkToFile:
      fs::create_directories("elsewhere");
      zolma::fuzz::WriteWholeFile(target, bytes);
      fs::create_symlink(fs::absolute(target), name);
      break;
    case Kind::kDanglingLink:
      fs::create_symlink(fs::absolute("elsewhere/nothing"), name);
      break;
    case Kind::kPipe:
      Check(mkfifo(name.c_str(), 0644) == 0);
      break;
    case Kind::kLinkToFolder:
      fs::create_directories(target);
      fs::create_symlink(fs::absolute(target), name);
      break;
  }
}

bool IsOrdinary(Kind kind) { return kind == Kind::kFile || kind == Kind::kLinkToFile; }

// Lines of a text file: a byte 26 ends it; a line ends at CR LF, a lone CR
// or a lone LF; a last line without its end is a line too.
std::vector<std::string> TextLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
    lines.emplace_back(bytes.substr(at, end - at));
    if (end == bytes.size()) break;
    at = end + 1;
    if (bytes[end] == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return lines;
}

// The first item of a usage file, or none when nothing but blanks comes
// before its end.
std::optional<std::string> FirstItem(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::size_t at = bytes.find_first_not_of(" \t");
  if (at == std::string_view::npos) {
    if (bytes.find('\t') == std::string_view::npos) return std::nullopt;
    return std::string();
  }
  if (bytes[at] == '"') {
    const std::size_t close = bytes.find('"', at + 1);
    return std::string(bytes.substr(at + 1, close == std::string_view::npos ? std::string_view::npos : close - at - 1));
  }
  const std::size_t end = std::min(bytes.find_first_of(",\r", at), bytes.size());
  std::string item;
  for (char c : bytes.substr(at, end - at)) {
    if (c != '\n') item.push_back(c);
  }
  item.erase(item.find_last_not_of(' ') + 1);
  return item;
}

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

std::string Cleaned(std::string_view text) {
  std::string cleaned(text);
  for (char& c : cleaned) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return cleaned;
}

std::string DateColumn(std::string_view item) { return Blanks(5) + Cleaned(item.substr(0, 8)); }

std::string CountColumn(std::string_view item) {
  double value = item.size() > 8 ? zolma::TextValue(item.substr(8)) : 0;
  constexpr double kLargest = std::numeric_limits<float>::max();
  value = std::clamp(value, -kLargest, kLargest);
  std::string number = zolma::NumberText(static_cast<float>(value));
  if (!number.empty() && number[0] == ' ') number.erase(0, 1);
  const std::string padded = Blanks(8) + number;
  return Blanks(5) + padded.substr(padded.size() - 8);
}

std::string NumberColumn(int number) {
  std::string digits = std::to_string(number);
  return digits.size() < 3 ? Blanks(3 - digits.size()) + digits : digits;
}

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

std::string UsageName(int number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits + ".lst";
}

struct UsageEntry {
  Kind kind;
  std::string bytes;
};

std::string FixedLines() {
  const std::string line(77, '\xC4');
  return "@CLS@\r\n"
         "@X78\xDA" + line + "\xBF\r\n"
         "@X78\xB3" + Blanks(26) + "@X74  ZOLMA Door Bulletin  @X7F" + Blanks(28) + "\xB3\r\n"
         "@X78\xC0@X7F" + line + "\xD9\r\n"
         "@X0F" + Blanks(10) + "Door Name" + Blanks(31) + "Last Used" + Blanks(6) + "Times Opened\r\n";
}

// The usage folder as the command line names it and as the board holds it.
struct FolderChoice {
  const char* word;
  const char* onDisk;  // nullptr: nothing there
  bool isFile;
};
constexpr FolderChoice kFolders[] = {
    {"PPE", "PPE", false},       {"PPE\\", "ppe", false}, {"board\\Stats", "BOARD/stats", false},
    {"PPE", nullptr, false},     {"PPE", "PPE", true},    {".\\ppe/", "Ppe", false},
};

// The bulletin as the command line names it, and what stands there before.
enum class Before { kNothing, kFile, kReadOnlyFile, kFolder, kLinkToFile, kMissingFolder, kPipe, kDanglingLink };
struct BulletinChoice {
  const char* word;
  const char* onDisk;  // where the old bulletin, or the link, stands
  Before before;
};
constexpr BulletinChoice kBulletins[] = {
    {"BLT9", "BLT9", Before::kNothing},      {"blt9", "BLT9", Before::kFile},
    {"BLT9", "BLT9", Before::kReadOnlyFile}, {"BLT9", "BLT9", Before::kFolder},
    {"gen\\BLT9", "gen/BLT9", Before::kLinkToFile}, {"gen\\BLT9", "gen/BLT9", Before::kMissingFolder},
    {"My Bulletin ", "My Bulletin ", Before::kNothing},  {"BLT9", "BLT9", Before::kPipe},
    {"gen\\BLT9", "gen/BLT9", Before::kDanglingLink},
};
constexpr char kOldBulletin[] = "the bulletin of yesterday\r\n";
constexpr char kLinkedBulletin[] = "elsewhere/bulletin";

// Names that begin with "." anywhere under the folder: temporary files left behind.
bool LeftoversUnder(const std::string& folder) {
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (error) return false;
    if (it->path().filename().string()[0] == '.') return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  zolma::fuzz::EnterEmptyScratchFolder();
  zolma::ForgetFolderIndex();

  FuzzedDataProvider input(data, size);
  const auto catalogueKind = input.ConsumeIntegralInRange<int>(0, kKinds + 2);
  const FolderChoice& folder = kFolders[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kFolders) - 1)];
  const BulletinChoice& bulletin = kBulletins[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kBulletins) - 1)];
  const std::string catalogue = input.ConsumeRandomLengthString(kMostCatalogueBytes);

  // The catalogue: kinds past the last are a file under another spelling
  // and no catalogue at all.
  const bool noCatalogue = catalogueKind == kKinds + 1;
  const Kind kind = catalogueKind < kKinds ? static_cast<Kind>(catalogueKind) : Kind::kFile;
  if (!noCatalogue) Make(catalogueKind == kKinds ? "ZOLMA.CFG" : "zolma.cfg", kind, catalogue);

  // The usage folder and its files, the first of each name kept.
  std::map<std::string, UsageEntry> usage;
  if (folder.onDisk != nullptr) {
    if (folder.isFile) {
      zolma::fuzz::WriteWholeFile(std::string(folder.onDisk), "001,002\r\n");
    } else {
      fs::create_directories(folder.onDisk);
      const int entries = input.ConsumeIntegralInRange(0, kMostUsageEntries);
      for (int i = 0; i < entries && input.remaining_bytes() > 0; ++i) {
        const auto pick = input.ConsumeIntegral<std::uint8_t>();
        const int number = pick < 200 ? 1 + pick % 40 : 790 + pick;  // up to 1045
        std::string name;
        switch (input.ConsumeIntegralInRange(0, 3)) {
          case 0:
            name = UsageName(number);
            break;
          case 1:
            name = std::to_string(number) + ".lst";
            break;
          case 2:
            name = "0" + UsageName(number);
            break;
          default:
            name = UsageName(number).substr(0, 4) + "lsx";
            break;
        }
        const auto capitals = input.ConsumeIntegral<std::uint8_t>();
        for (std::size_t letter = name.size() - 3, bit = 1; letter < name.size(); ++letter, bit <<= 1) {
          if ((capitals & bit) != 0) name[letter] = static_cast<char>(name[letter] - 'a' + 'A');
        }
        const auto usageKind = static_cast<Kind>(input.ConsumeIntegralInRange(0, kKinds - 1));
        std::string bytes = input.ConsumeRandomLengthString(kMostUsageBytes);
        if (usage.count(name) != 0) continue;
        Make(std::string(folder.onDisk) + "/" + name, usageKind, bytes);
        usage[name] = UsageEntry{usageKind, std::move(bytes)};
      }
    }
  }

  // What stands at the bulletin's name before the run.
  switch (bulletin.before) {
    case Before::kNothing:
    case Before::kMissingFolder:
      break;
    case Before::kFile:
    case Before::kReadOnlyFile:
      zolma::fuzz::WriteWholeFile(std::string(bulletin.onDisk), kOldBulletin);
      if (bulletin.before == Before::kReadOnlyFile) fs::permissions(bulletin.onDisk, fs::perms::owner_read);
      break;
    case Before::kFolder:
      fs::create_directory(bulletin.onDisk);
      break;
    case Before::kLinkToFile:
    case Before::kDanglingLink:
      fs::create_directories("elsewhere");
      fs::create_directories(fs::path(bulletin.onDisk).parent_path());
      if (bulletin.before == Before::kLinkToFile) zolma::fuzz::WriteWholeFile(std::string(kLinkedBulletin), kOldBulletin);
      fs::create_symlink(fs::absolute(kLinkedBulletin), bulletin.onDisk);
      break;
    case Before::kPipe:
      Check(mkfifo(bulletin.onDisk, 0644) == 0);
      break;
  }

  // The run as this reading expects it: the failure it ends with, or the
  // bulletin's bytes and where they go.
  std::optional<std::string> failure;
  std::string expected = FixedLines();
  if (noCatalogue || kind == Kind::kDanglingLink) {
    failure = "File not found";
  } else if (!IsOrdinary(kind)) {
    failure = "Path/File access error";
  } else {
    const std::vector<std::string> lines = TextLines(catalogue);
    for (std::size_t row = 0; row < lines.size() && !failure; ++row) {
      const int number = static_cast<int>(row) + 1;
      std::string line = "@X0F" + NumberColumn(number) + " @X0B" + lines[row].substr(0, 41) + "@X0C";
      // The usage file: the name spelled exactly first, then its other
      // spellings in byte order; the first that is an ordinary file.
      const std::string wanted = UsageName(number);
      const UsageEntry* found = nullptr;
      if (auto exact = usage.find(wanted); exact != usage.end() && IsOrdinary(exact->second.kind)) {
        found = &exact->second;
      }
      for (auto it = usage.begin(); found == nullptr && it != usage.end(); ++it) {
        if (Folded(it->first) == wanted && IsOrdinary(it->second.kind)) found = &it->second;
      }
      if (found != nullptr) {
        const std::optional<std::string> item = FirstItem(found->bytes);
        if (!item) {
          failure = std::string(zolma::kInputPastEnd);
          break;
        }
        line += DateColumn(*item) + "@X0D" + CountColumn(*item);
      } else {
        line += "@X0D";
      }
      expected += line + "\r\n";
    }
    if (!failure) {
      if (bulletin.before == Before::kMissingFolder) failure = "Path not found";
      if (bulletin.before == Before::kReadOnlyFile || bulletin.before == Before::kFolder ||
          bulletin.before == Before::kPipe) {
        failure = "Path/File access error";
      }
    }
  }

  QuietDevice device;
  zolma::TextConsole console(device);
  std::optional<std::string> reported;
  try {
    Check(zolma::BulletinRun(console, std::string(folder.word) + " " + bulletin.word).Run() == 0);
  } catch (const zolma::RunFailure& error) {
    reported = error.message();
  }
  Check(reported == failure);

  // Where the bulletin's bytes are now.
  const bool throughLink = bulletin.before == Before::kLinkToFile || bulletin.before == Before::kDanglingLink;
  const std::string written = throughLink ? kLinkedBulletin : bulletin.onDisk;
  if (failure) {
    switch (bulletin.before) {
      case Before::kNothing:
      case Before::kMissingFolder:
        Check(!fs::exists(fs::symlink_status(bulletin.onDisk)));
        break;
      case Before::kDanglingLink:
        Check(!fs::exists(fs::symlink_status(kLinkedBulletin)));
        break;
      case Before::kFolder:
        Check(fs::is_directory(fs::symlink_status(bulletin.onDisk)));
        break;
      case Before::kPipe:
        Check(fs::is_fifo(fs::symlink_status(bulletin.onDisk)));
        break;
      default:
        Check(zolma::fuzz::ReadWholeFile(written) == kOldBulletin);
        break;
    }
  } else {
    Check(zolma::fuzz::ReadWholeFile(written) == expected);
  }
  if (throughLink) Check(fs::is_symlink(bulletin.onDisk));
  Check(!LeftoversUnder("."));
  return 0;
}
