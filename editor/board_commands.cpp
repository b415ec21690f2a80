#include "editor/board_commands.hpp"

#include <vector>

#include "catalogue/door_table.hpp"
#include "catalogue/older_layout.hpp"
#include "editor/catalogue_check.hpp"
#include "editor/catalogue_session.hpp"
#include "editor/door_csv.hpp"
#include "files/board_lock.hpp"
#include "files/dos_files.hpp"
#include "files/read_mark.hpp"
#include "files/run_failure.hpp"

namespace zolma {
namespace {

constexpr std::string_view kExportPlace = "ExportCatalogue";

void Say(const CommandStreams& streams, const std::string& line) { streams.writeError("zolmaed3: " + line + "\n"); }

std::string FailureText(const RunFailure& failure) {
  std::string text = failure.message();
  for (const std::string& file : failure.files()) text += " (" + file + ")";
  return text;
}

// The host path of the catalogue, or empty after saying why there is none.
std::string CatalogueToRead(const CommandStreams& streams) {
  std::string host = FindOrdinaryFile(kCatalogueName);
  if (host.empty()) {
    Say(streams, std::string(kCatalogueName) + (NameExists(kCatalogueName) ? ": not an ordinary file" : ": not found"));
  }
  return host;
}

std::string Doors(std::size_t count) { return std::to_string(count) + (count == 1 ? " door" : " doors"); }

}  // namespace

int ExportCatalogue(const CommandStreams& streams) {
  if (CatalogueToRead(streams).empty()) return kFoundProblemsStatus;
  DoorTable table;
  try {
    if (IsCurrentLayout()) {
      LoadDoorTable(table);
    } else {
      const std::vector<std::string> lines = ReadTextLines(kCatalogueName, kExportPlace);
      table.EnsureSlots(static_cast<int>(lines.size()));
      for (std::size_t i = 0; i < lines.size(); ++i) table[static_cast<int>(i) + 1] = DoorFromOlderLine(lines[i]);
      table.doorCount = static_cast<int>(lines.size());
    }
  } catch (const RunFailure& failure) {
    Say(streams, std::string(kCatalogueName) + ": " + FailureText(failure));
    return kFailureExitStatus;
  }
  std::string why;
  if (!streams.writeOut(CatalogueCsv(table), why)) {
    Say(streams, "cannot write: " + why);
    return kFoundProblemsStatus;
  }
  return 0;
}

int ImportCatalogue(std::string_view csv, std::string_view csvName, const CommandStreams& streams) {
  const CsvDoors read = DoorsFromCsv(csv);
  if (!read.problems.empty()) {
    std::string lines;
    for (const CsvProblem& problem : read.problems) {
      lines += std::string(csvName) + ":" + std::to_string(problem.line) + ": ";
      if (!problem.field.empty()) lines += problem.field + ": ";
      lines += problem.what + "\n";
    }
    streams.writeError(lines);
    return kFoundProblemsStatus;
  }
  const DoorTable table = TableOfDoors(read.doors);
  try {
    SweepCatalogueLeftovers();
    // An editor on the board would save its session over the import, or lose
    // it to the import: on the screen the sysop is told and decides, here
    // no one can be asked, so nothing is written.
    const BoardLock lock(kBoardLockName);
    if (lock.state() == BoardLock::State::kHeldByOther) {
      Say(streams, std::string(kCatalogueName) + " is open in another zolmaed3" +
                       (lock.holder() != 0 ? " (process " + std::to_string(lock.holder()) + ")" : "") +
                       "; nothing was written");
      return kFoundProblemsStatus;
    }
    const ReadMark before = MarkOfFile(kCatalogueName);
    const bool existed = NameExists(kCatalogueName);
    if (existed) {
      // Without the copy the import would leave no way back to the doors
      // it replaces: nothing is written then.
      const int backupCode = BackUpCatalogueAtStart();
      if (backupCode != 0) {
        Say(streams, "the backup zolma.bak could not be made: " + DosMessageOfNumber(backupCode) +
                         "; zolma.cfg was left as it was");
        return kFailureExitStatus;
      }
    }
    // What another program wrote meanwhile is in no backup: it is not
    // replaced without a word.
    if (ChangedSince(before, MarkOfFile(kCatalogueName))) {
      Say(streams, std::string(kCatalogueName) + " was changed by another program meanwhile; nothing was written");
      return kFoundProblemsStatus;
    }
    // Each row is the door of its number, the board's usage files named
    // after it: a row marked deleted keeps its place, as in the export.
    SaveCatalogue(table, DeletedDoors::kKept);
    std::string done = std::string(kCatalogueName) + ": " + Doors(read.doors.size()) + " written";
    if (existed) done += ", the old one kept as " + std::string(kBackupName);
    streams.writeError(done + "\n");
    return 0;
  } catch (const RunFailure& failure) {
    Say(streams, std::string(kCatalogueName) + " was not saved: " + FailureText(failure));
    return kFailureExitStatus;
  }
}

int CheckCatalogueFile(const CommandStreams& streams) {
  const std::string host = CatalogueToRead(streams);
  if (host.empty()) return kFoundProblemsStatus;
  std::string bytes;
  std::string why;
  if (!streams.readFile(host, bytes, why)) {
    Say(streams, std::string(kCatalogueName) + ": " + why);
    return kFailureExitStatus;
  }
  const std::vector<CatalogueFinding> findings = CheckCatalogue(bytes);
  if (!streams.writeOut(FindingLines(kCatalogueName, findings), why)) {
    Say(streams, "cannot write: " + why);
    return kFoundProblemsStatus;
  }
  return findings.empty() ? 0 : kFoundProblemsStatus;
}

}  // namespace zolma
