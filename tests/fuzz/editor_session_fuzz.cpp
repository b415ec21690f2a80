// Any keys through the whole editor, start-up to save, over a board made from
// the input: a catalogue of any bytes (or none) under one of its spellings or
// behind a link into another folder, with or without an earlier backup.
// Nothing crashes or hangs (the keys are bounded and their end is the end of
// input); the backup is a copy of the catalogue the session found; a
// catalogue written by the session is well formed, every line 80 characters
// and CR LF, and holds exactly the doors of the table that are not deleted; a
// link stays a link; no temporary file is left behind.
//
// The input: one byte of set-up (from the end), the catalogue's bytes, then
// the keys. Each byte is a key ("\n" is Enter) except 0, which makes the byte
// after it a named key (arrows, Home, Ins, Del, F1 to F12, Alt letters,
// Ctrl+Break). With bit 7 of the set-up the keys are followed by a bounded
// tail that quits and saves from any prompt, so that most runs reach the save.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/door_table.hpp"
#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "console/text_console.hpp"
#include "editor/door_editor.hpp"
#include "fuzz_support.hpp"
#include "support/scripted_device.hpp"

namespace {

using zolma::DoorEntry;
using zolma::Key;
using zolma::fuzz::Check;

constexpr std::size_t kMostKeys = 6000;
constexpr std::size_t kMostCatalogueBytes = 16384;
// Enough rounds of the tail for the longest dialog to reach the command bar.
constexpr int kTailRounds = 30;
// Esc empties what the random keys left on the line; Q at the command bar
// quits, and at any other prompt is an answer; the empty answer after it is
// yes to the save prompt and 0 to a number prompt that refused the Q.
constexpr std::string_view kTailRound = "\x1bQ\n\x1b\n";

// How the board holds its catalogue before the session.
enum class CatalogueKind { kMissing, kLowerCase, kUpperCase, kLinkToOtherFolder };
constexpr char kUpperName[] = "ZOLMA.CFG";
constexpr char kLinkTarget[] = "doors/real.cfg";

// What stands under "zolma.bak" before the session.
enum class BackupKind { kNothing, kFile, kFolder, kPipe, kReadOnlyFile, kLinkToFile, kDanglingLink, kLinkToPipe };

bool BackupCanBeMade(BackupKind kind) {
  return kind == BackupKind::kNothing || kind == BackupKind::kFile || kind == BackupKind::kLinkToFile ||
         kind == BackupKind::kDanglingLink;
}

// Makes it; where the name leads.
std::string MakeBackupKind(BackupKind kind) {
  namespace fs = std::filesystem;
  const std::string name(zolma::kBackupName);
  const std::string elsewhere = "backups/zolma.bak";
  switch (kind) {
    case BackupKind::kNothing:
      return name;
    case BackupKind::kFile:
    case BackupKind::kReadOnlyFile:
      zolma::fuzz::WriteWholeFile(name, "an older backup\r\n");
      if (kind == BackupKind::kReadOnlyFile) fs::permissions(name, fs::perms::owner_read | fs::perms::group_read);
      return name;
    case BackupKind::kFolder:
      fs::create_directory(name);
      return name;
    case BackupKind::kPipe:
      Check(mkfifo(name.c_str(), 0644) == 0);
      return name;
    case BackupKind::kLinkToFile:
    case BackupKind::kDanglingLink:
    case BackupKind::kLinkToPipe:
      fs::create_directory("backups");
      if (kind == BackupKind::kLinkToFile) zolma::fuzz::WriteWholeFile(elsewhere, "an older backup\r\n");
      if (kind == BackupKind::kLinkToPipe) Check(mkfifo(elsewhere.c_str(), 0644) == 0);
      fs::create_symlink("backups/zolma.bak", name);
      return elsewhere;
  }
  return name;
}

// A scripted keyboard that keeps no frames (a session shows one per key) but
// checks that every frame's cursor stands on the screen.
class SessionDevice : public zolma::ScriptedDevice {
 public:
  void Show(const zolma::Screen&, const zolma::CursorView& cursor) override {
    Check(cursor.row >= 1 && cursor.row <= zolma::kScreenRows);
    Check(cursor.column >= 1 && cursor.column <= zolma::kScreenColumns);
  }
};

std::vector<Key> NamedKeys() {
  std::vector<Key> keys;
  for (int code = Key::kUp; code <= Key::kF12; ++code) keys.push_back(Key{code});
  for (int code = Key::kAltA; code <= Key::kAltZ; ++code) keys.push_back(Key{code});
  return keys;
}

void TypeKeys(SessionDevice& device, std::string_view bytes) {
  static const std::vector<Key> named = NamedKeys();
  std::size_t typed = 0;
  for (std::size_t i = 0; i < bytes.size() && typed < kMostKeys; ++i, ++typed) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (byte == 0 && i + 1 < bytes.size()) {
      device.Press(named[static_cast<std::uint8_t>(bytes[++i]) % named.size()]);
    } else if (byte == '\n') {
      device.Press(zolma::kEnterKey);
    } else {
      device.Press(Key::Character(byte));
    }
  }
}

// Whether the session ends at the notice of a byte 26 inside the catalogue
// (one with more than end marks and line ends after it), which comes before
// the backup: its first key goes on, unless it is Ctrl+C or Ctrl+Break, or
// there is none.
bool LeftAtEndMarkNotice(const std::string& catalogue, std::string_view keys, bool tail) {
  const std::size_t mark = catalogue.find('\x1a');
  if (mark == std::string::npos || catalogue.find_first_not_of("\x1a\r\n", mark + 1) == std::string::npos) {
    return false;
  }
  if (keys.empty()) return !tail;  // the tail begins with Esc
  if (keys[0] == 3) return true;
  static const std::vector<Key> named = NamedKeys();
  return keys[0] == 0 && keys.size() > 1 &&
         named[static_cast<std::uint8_t>(keys[1]) % named.size()] == Key{Key::kCtrlBreak};
}

// The catalogue's lines as written by a save: 80 characters each with the
// commas in their columns, each followed by CR LF, nothing after the last.
std::vector<std::string> SavedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    Check(end != std::string::npos);
    std::string line = bytes.substr(at, end - at);
    Check(line.size() == static_cast<std::size_t>(zolma::kCatalogueLineWidth));
    for (std::size_t comma : {41u, 65u, 67u, 69u, 71u}) Check(line[comma] == ',');
    Check(line.find_first_of(std::string_view("\r\n\x1a", 3)) == std::string::npos);
    lines.push_back(std::move(line));
    at = end + 2;
  }
  return lines;
}

// A door the editing commands stored, or the loader read, has every field at
// its width; a deleted one may hold the shorter marker text.
void CheckWidths(const DoorEntry& door) {
  if (zolma::IsDeleted(door)) return;
  Check(door.description.size() == static_cast<std::size_t>(zolma::kDescriptionWidth));
  Check(door.ppePath.size() == static_cast<std::size_t>(zolma::kPathWidth));
  Check(door.category.size() == 1 && door.ppeFlag.size() == 1 && door.highlight.size() == 1);
  Check(door.shortcut.size() == static_cast<std::size_t>(zolma::kShortcutWidth));
  Check(door.shortcut.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos);
}

// Whether a catalogue's first line (up to its end, or a byte 26) is of
// another length than 80: a catalogue of the older layout.
bool IsOlderLayout(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  if (bytes.empty()) return false;
  return bytes.substr(0, bytes.find_first_of("\r\n")).size() != static_cast<std::size_t>(zolma::kCatalogueLineWidth);
}

// A door as its saved line reads back.
DoorEntry AsSaved(DoorEntry door) {
  door.ppeFlag = (door.ppeFlag == "Y" || door.ppeFlag == "y") ? "Y" : " ";
  if (door.category == " " || door.category.empty()) door.category = " ";
  if (door.highlight != "*" && door.highlight != "&" && door.highlight != "^") door.highlight = " ";
  return door;
}

// The names in a folder, without "." and "..".
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zolma::fuzz::EnterEmptyScratchFolder();
  zolma::ForgetFolderIndex();

  FuzzedDataProvider input(data, size);
  const auto setup = input.ConsumeIntegral<std::uint8_t>();
  const auto kind = static_cast<CatalogueKind>(setup & 3);
  const auto backupKind = static_cast<BackupKind>((setup >> 2) & 7);
  const bool quitAndSave = (setup & 0x80) != 0;
  // With the lower-case name: an ordinary file, a read-only one (loaded, but
  // never saved nor converted), a folder or a pipe (refused at start).
  const int oddCatalogue = kind == CatalogueKind::kLowerCase ? (setup >> 5) & 3 : 0;
  const bool readOnly = oddCatalogue == 1;
  const bool refused = oddCatalogue >= 2;
  const std::string catalogue = input.ConsumeRandomLengthString(kMostCatalogueBytes);
  const std::string keys = input.ConsumeRemainingBytesAsString();

  // Where the catalogue's bytes are, and the name the editor finds it under.
  std::string stored;
  std::string shown = std::string(zolma::kCatalogueName);
  switch (kind) {
    case CatalogueKind::kMissing:
      break;
    case CatalogueKind::kLowerCase:
      if (oddCatalogue == 2) std::filesystem::create_directory(shown);
      if (oddCatalogue == 3) Check(mkfifo(shown.c_str(), 0644) == 0);
      if (!refused) stored = shown;
      break;
    case CatalogueKind::kUpperCase:
      stored = shown = kUpperName;
      break;
    case CatalogueKind::kLinkToOtherFolder:
      std::filesystem::create_directory("doors");
      stored = kLinkTarget;
      Check(symlink(kLinkTarget, shown.c_str()) == 0);
      break;
  }
  if (!stored.empty()) {
    zolma::fuzz::WriteWholeFile(stored, catalogue);
    zolma::fuzz::MarkAsOld(stored);
    if (readOnly) std::filesystem::permissions(stored, std::filesystem::perms::owner_read);
  }
  const std::string backupAt = MakeBackupKind(backupKind);
  const zolma::fuzz::FileIdentity backupBefore = zolma::fuzz::IdentityOf(backupAt);
  const zolma::fuzz::FileIdentity before = zolma::fuzz::IdentityOf(shown);
  const bool older = !stored.empty() && IsOlderLayout(catalogue);

  SessionDevice device;
  TypeKeys(device, keys);
  if (quitAndSave) {
    for (int round = 0; round < kTailRounds; ++round) device.Type(kTailRound);
  }
  zolma::TextConsole console(device);
  zolma::DoorEditor editor(console);
  bool ended = false;
  std::optional<std::string> failure;
  try {
    Check(editor.Run() == 0);
    ended = true;
  } catch (const zolma::BreakRequested&) {
    // Ctrl+C or the end of the keys: the session ends without a save.
  } catch (const zolma::RunFailure& error) {
    failure = error.message();
  }
  // Nothing else may fail in the scratch folder, which is the session's
  // alone: a catalogue that is no file ends the run at once, and one that
  // is read-only cannot be converted in place.
  if (refused) {
    Check(failure == "Path/File access error");
  } else if (readOnly && older) {
    Check(!failure || failure == "Path/File access error");
  } else {
    Check(!failure);
  }

  const zolma::DoorTable& table = editor.table();
  Check(table.doorCount >= 0 && table.doorCount <= table.SlotCount());
  for (int number = 1; number <= table.doorCount; ++number) CheckWidths(table[number]);

  const bool leftAtNotice = !stored.empty() && LeftAtEndMarkNotice(catalogue, keys, quitAndSave);
  if (!stored.empty() && BackupCanBeMade(backupKind) && !leftAtNotice) {
    // The backup is the catalogue as the session found it, where the name
    // zolma.bak leads.
    Check(zolma::fuzz::ReadWholeFile(backupAt) == catalogue);
  } else if (!BackupCanBeMade(backupKind) || leftAtNotice) {
    // What stands there is left as it was.
    Check(zolma::fuzz::IdentityOf(backupAt) == backupBefore);
  }
  if (backupKind >= BackupKind::kLinkToFile) {
    struct stat link;
    Check(lstat(zolma::kBackupName.data(), &link) == 0 && S_ISLNK(link.st_mode));
  }
  if (kind == CatalogueKind::kLinkToOtherFolder) {
    struct stat link;
    Check(lstat(shown.c_str(), &link) == 0 && S_ISLNK(link.st_mode));
  }

  const zolma::fuzz::FileIdentity after = zolma::fuzz::IdentityOf(shown);
  if (after != before) {
    // Written by the session: by the save after a normal end, or by the
    // conversion of an older catalogue (which then stands in the table).
    Check(after.exists);
    const std::vector<std::string> lines = SavedLines(zolma::fuzz::ReadWholeFile(shown));
    std::vector<DoorEntry> kept;
    for (int number = 1; number <= table.doorCount; ++number) {
      if (!zolma::IsDeleted(table[number])) kept.push_back(AsSaved(table[number]));
    }
    bool asKept = lines.size() == kept.size();
    for (std::size_t i = 0; asKept && i < lines.size(); ++i) asKept = zolma::DoorFromLine(lines[i]) == kept[i];
    // After a normal end the file is the save's, unless the sysop refused
    // the save of a converted catalogue, which leaves the conversion's.
    if (ended && !older) Check(asKept);
    if (!ended && !older) Check(false);
  }

  // Nothing but the board's own files: no temporary file left beside them.
  for (const std::string& name : NamesIn(".")) Check(name.empty() || name[0] != '.');
  for (const char* folder : {"doors", "backups"}) {
    if (!std::filesystem::exists(folder)) continue;
    for (const std::string& name : NamesIn(folder)) Check(name.empty() || name[0] != '.');
  }
  return 0;
}
