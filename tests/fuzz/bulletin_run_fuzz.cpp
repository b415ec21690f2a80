// A whole bulletin run over a board made from the input: the catalogue's
// bytes under one of its spellings or as something else (a link, a folder, a
// pipe, nothing), a usage folder under one of its spellings (or missing, or a
// file), usage files of any names, kinds and bytes, and a bulletin name that
// may lead to nothing, a file, a read-only file, a folder, a pipe, a link, a
// link to nothing, a missing folder, the catalogue or a usage file. The run
// either writes a bulletin whose every byte is what a reading of the same
// files by the rules of the catalogue, the usage files and the bulletin
// expects, where the name leads, or ends with the failure that reading
// expects. Nothing else on the board changes (no temporary file is left, a
// link stays a link, what a killed run left beside the bulletin is gone and
// what a running one writes stays), and a usage folder that cannot be used
// is warned of.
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
  // A lone LF ends the item as CR does (a file written with Linux line ends).
  const std::size_t end = std::min(bytes.find_first_of(",\r\n", at), bytes.size());
  std::string item(bytes.substr(at, end - at));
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

// A door's name as the bulletin shows it: its control bytes, DEL included,
// are blanks, so that nothing in the catalogue acts on a caller's terminal.
std::string NameColumn(std::string_view line) {
  std::string name = Cleaned(line.substr(0, 41));
  for (char& c : name) {
    if (c == '\x7f') c = ' ';
  }
  return name;
}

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
enum class Before {
  kNothing, kFile, kReadOnlyFile, kFolder, kLinkToFile, kMissingFolder, kPipe, kDanglingLink,
  kCatalogue,       // the name is the catalogue's, in another spelling
  kUsageFile,       // the name is door 1's usage file, in the usage folder
  kLinkToCatalogue  // a link to the catalogue
};
struct BulletinChoice {
  const char* word;
  const char* onDisk;  // where the old bulletin, or the link, stands
  Before before;
};
constexpr BulletinChoice kBulletins[] = {
    {"BLT9", "BLT9", Before::kNothing},
    {"blt9", "BLT9", Before::kFile},
    {"BLT9", "BLT9", Before::kReadOnlyFile},
    {"BLT9", "BLT9", Before::kFolder},
    {"gen\\BLT9", "gen/BLT9", Before::kLinkToFile},
    {"gen\\BLT9", "gen/BLT9", Before::kMissingFolder},
    {"My Bulletin ", "My Bulletin ", Before::kNothing},
    {"BLT9", "BLT9", Before::kPipe},
    {"gen\\BLT9", "gen/BLT9", Before::kDanglingLink},
    {"zolma.CFG", "", Before::kCatalogue},
    {"", "", Before::kUsageFile},
    {"gen\\BLT9", "gen/BLT9", Before::kLinkToCatalogue},
};
constexpr char kOldBulletin[] = "the bulletin of yesterday\r\n";
constexpr char kLinkedBulletin[] = "elsewhere/bulletin";

// Everything under the scratch folder, links not followed: for each path,
// its type, its permission bits and its bytes or a link's text.
std::map<std::string, std::string> Snapshot() {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator("."); it != fs::recursive_directory_iterator(); ++it) {
    const fs::file_status status = it->symlink_status();
    std::string what = std::to_string(static_cast<int>(status.type())) + " " +
                       std::to_string(static_cast<int>(status.permissions())) + " ";
    if (status.type() == fs::file_type::regular) what += zolma::fuzz::ReadWholeFile(it->path().string());
    if (status.type() == fs::file_type::symlink) what += fs::read_symlink(it->path()).string();
    entries[it->path().lexically_normal().string()] = what;
  }
  return entries;
}

// A DOS name as the host spells it: each part that names nothing as
// written takes the spelling of the first entry of its folder, in byte
// order, that matches it without regard to case.
std::string HostSpelling(std::string_view name) {
  namespace fs = std::filesystem;
  std::string path;
  std::size_t at = 0;
  while (at <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("\\/", at), name.size());
    std::string part(name.substr(at, end - at));
    at = end + 1;
    if (part.empty() || part == ".") continue;
    const std::string folder = path.empty() ? "." : path;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(folder + "/" + part, error))) {
      std::vector<std::string> matches;
      for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string entryName = entry.path().filename().string();
        if (Folded(entryName) == Folded(part)) matches.push_back(entryName);
      }
      if (!matches.empty()) part = *std::min_element(matches.begin(), matches.end());
    }
    path = path.empty() ? part : path + "/" + part;
  }
  return path;
}

// What writing a file under the name meets: where its bytes would go, and
// the failure that refuses it instead.
struct WriteTarget {
  std::string path;
  std::optional<std::string> failure;
};

WriteTarget TargetOf(std::string_view dosName) {
  namespace fs = std::filesystem;
  std::string path = HostSpelling(dosName);
  for (int links = 0; links < 40; ++links) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::symlink) {
      const fs::path text = fs::read_symlink(path);
      path = text.is_absolute() ? text.string() : (fs::path(path).parent_path() / text).string();
      continue;
    }
    if (!fs::exists(status)) {
      const fs::path parent = fs::path(path).parent_path();
      if (!fs::is_directory(parent.empty() ? fs::path(".") : parent)) return {path, "Path not found"};
      return {path, std::nullopt};
    }
    if (status.type() != fs::file_type::regular) return {path, "Path/File access error"};
    if ((status.permissions() & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
        fs::perms::none) {
      return {path, "Path/File access error"};
    }
    return {path, std::nullopt};
  }
  return {path, "Path not found"};
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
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
  // Now and then a command line without the bulletin's name, which ends the
  // run with the usage screen or the missing-name message, writing nothing.
  const int form = input.ConsumeIntegralInRange(0, 7);
  // Beside where the bulletin goes, now and then what a killed run left
  // (which the run removes) and what a running one is writing (which stays).
  const bool leftovers = input.ConsumeIntegralInRange(0, 3) == 3;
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
  std::string bulletinWord = bulletin.word;
  if (bulletin.before == Before::kUsageFile) {
    bulletinWord = folder.word;
    if (bulletinWord.back() != '\\' && bulletinWord.back() != '/') bulletinWord += '\\';
    bulletinWord += "001.lst";
  }
  switch (bulletin.before) {
    case Before::kNothing:
    case Before::kMissingFolder:
    case Before::kCatalogue:
    case Before::kUsageFile:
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
    case Before::kLinkToCatalogue:
      fs::create_directories("elsewhere");
      fs::create_directories(fs::path(bulletin.onDisk).parent_path());
      if (bulletin.before == Before::kLinkToFile) zolma::fuzz::WriteWholeFile(std::string(kLinkedBulletin), kOldBulletin);
      fs::create_symlink(bulletin.before == Before::kLinkToCatalogue ? fs::absolute("zolma.cfg")
                                                                     : fs::absolute(kLinkedBulletin),
                         bulletin.onDisk);
      break;
    case Before::kPipe:
      Check(mkfifo(bulletin.onDisk, 0644) == 0);
      break;
  }

  // The run as this reading expects it: the failure it ends with, or the
  // bulletin's bytes and where they go.
  std::optional<std::string> failure;
  std::string expected = FixedLines();
  std::vector<std::string> read;  // the files the run reads, where they are
  if (noCatalogue || kind == Kind::kDanglingLink) {
    failure = "File not found";
  } else if (!IsOrdinary(kind)) {
    failure = "Path/File access error";
  } else {
    read.push_back(catalogueKind == kKinds ? "ZOLMA.CFG" : "zolma.cfg");
    const std::vector<std::string> lines = TextLines(catalogue);
    std::string lastSpelling;
    for (std::size_t row = 0; row < lines.size() && !failure; ++row) {
      const int number = static_cast<int>(row) + 1;
      std::string line = "@X0F" + NumberColumn(number) + " @X0B" + NameColumn(lines[row]) + "@X0C";
      // The usage file: a board spells all its usage files one way, so the
      // spelling (of "lst") that found the door before is tried first; then
      // the name spelled exactly, then its other spellings in byte order.
      // The first that is an ordinary file.
      const std::string wanted = UsageName(number);
      const UsageEntry* found = nullptr;
      std::string foundName;
      auto take = [&](const std::string& candidate) {
        auto entry = usage.find(candidate);
        if (found != nullptr || entry == usage.end() || !IsOrdinary(entry->second.kind)) return;
        found = &entry->second;
        foundName = entry->first;
      };
      if (!lastSpelling.empty()) take(wanted.substr(0, wanted.size() - 3) + lastSpelling);
      take(wanted);
      for (auto it = usage.begin(); found == nullptr && it != usage.end(); ++it) {
        if (Folded(it->first) == wanted) take(it->first);
      }
      if (found != nullptr) lastSpelling = foundName.substr(foundName.size() - 3);
      if (found != nullptr) {
        read.push_back(std::string(folder.onDisk) + "/" + foundName);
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
  }
  std::string commandText = std::string(folder.word) + " " + bulletinWord;
  if (form >= 5) {
    commandText = form == 5 ? "" : form == 6 ? folder.word : std::string(folder.word) + "   ";
    failure.reset();
    read.clear();
  }
  const WriteTarget target = TargetOf(bulletinWord);
  if (!failure) {
    // Never over a file the run reads, whatever name leads to it.
    for (const std::string& file : read) {
      if (SameFile(file, target.path)) failure = "Path/File access error";
    }
  }
  if (!failure && form < 5) failure = target.failure;
  std::string deadLeftover;
  if (leftovers) {
    const fs::path at(target.path);
    const fs::path folder = at.parent_path().empty() ? fs::path(".") : at.parent_path();
    if (fs::is_directory(folder)) {
      const std::string base = "." + at.filename().string().substr(0, 100);
      const std::string dead = (folder / (base + ".4194305.0.tmp")).string();  // above any process number
      zolma::fuzz::WriteWholeFile(dead, "left by a killed run");
      zolma::fuzz::WriteWholeFile((folder / (base + ".1.0.tmp")).string(), "being written by a run");
      if (form < 5 && !target.failure) {
        deadLeftover = fs::absolute(dead).lexically_normal().lexically_relative(fs::current_path()).string();
      }
    }
  }
  std::map<std::string, std::string> before = Snapshot();

  QuietDevice device;
  zolma::TextConsole console(device);
  std::optional<std::string> reported;
  std::vector<std::string> warnings;
  try {
    Check(zolma::BulletinRun(console, commandText, &warnings).Run() == 0);
  } catch (const zolma::RunFailure& error) {
    reported = error.message();
  }
  Check(reported == failure);
  // Once the catalogue has been read: a byte 26 inside it with more than end
  // marks and line ends after it is told of, and so is a usage folder that
  // is not there or is a file.
  std::vector<std::string> expectedWarnings;
  const std::size_t mark = catalogue.find('\x1a');
  if (!read.empty() && mark != std::string::npos &&
      catalogue.find_first_not_of("\x1a\r\n", mark + 1) != std::string::npos) {
    // The lines the run read end at the mark; the mark's own is one more
    // when it begins a line.
    const bool beginsALine = mark == 0 || catalogue[mark - 1] == '\r' || catalogue[mark - 1] == '\n';
    const std::size_t line = TextLines(catalogue).size() + (beginsALine ? 1 : 0);
    expectedWarnings.push_back("ZOLMA.CFG ends at a Ctrl-Z in line " + std::to_string(line) +
                               "; what follows it is not in the bulletin");
  }
  if (!read.empty() && (folder.onDisk == nullptr || folder.isFile)) {
    expectedWarnings.push_back(std::string("usage folder \"") + folder.word + "\" " +
                               (folder.isFile ? "is not a folder" : "not found") + "; no door has usage data");
  }
  Check(warnings == expectedWarnings);

  // Nothing changed but the bulletin, where its name leads; no temporary
  // file is left behind, and a link stays a link.
  std::map<std::string, std::string> after = Snapshot();
  if (!failure && form < 5) {
    const std::string written = fs::absolute(target.path).lexically_normal().lexically_relative(fs::current_path()).string();
    auto entry = after.find(written);
    Check(entry != after.end());
    if (before.count(written) != 0) {
      // Replaced: the same kind of file with the same permission bits.
      const std::string& old = before.at(written);
      const std::string kept = old.substr(0, old.find(' ', old.find(' ') + 1) + 1);
      Check(entry->second == kept + expected);
      entry->second = old;
    } else {
      Check(entry->second.substr(entry->second.find(' ', entry->second.find(' ') + 1) + 1) == expected);
      after.erase(entry);
    }
  }
  if (!deadLeftover.empty()) Check(before.erase(deadLeftover) == 1);
  Check(after == before);
  return 0;
}
