#include "bulletin/bulletin_run.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "bulletin/command_line.hpp"
#include "bulletin/usage_file.hpp"
#include "catalogue/door_table.hpp"
#include "files/dos_files.hpp"
#include "files/end_mark.hpp"
#include "files/run_failure.hpp"
#include "text/text_rules.hpp"

namespace zolma {

namespace {

constexpr char kLoadDoorNames[] = "LoadDoorNames";
constexpr int kUsageTop = 10;

constexpr int kBlack = 0;
constexpr int kLightGrey = 7;
constexpr int kLightCyan = 11;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

constexpr std::string_view kExample = "Example: ZOLMABLT C:\\PCB\\PPE  C:\\PCB\\GEN\\BLT9";

struct BannerLine {
  int color;
  std::string_view text;
};

constexpr BannerLine kBanner[] = {
    {kLightCyan, "ZOLMA Bulletin Generator"},
    {kYellow, "Door usage for the bulletin"},
    {kWhite, "Reads the usage files, writes the bulletin"},
};

// The lines NextTextLine takes from the text, counted by their ends: a CR
// LF, a lone CR or a lone LF ends one, and a last line without an end counts.
int CountTextLines(std::string_view text) {
  auto count = [&](char end, auto alone) {
    std::size_t found = 0;
    const char* const stop = text.data() + text.size();
    const char* at = text.data();
    while ((at = static_cast<const char*>(std::memchr(at, end, static_cast<std::size_t>(stop - at)))) != nullptr) {
      ++at;
      if (alone(at, stop)) ++found;
    }
    return found;
  };
  std::size_t lines = count('\n', [](const char*, const char*) { return true; }) +
                      count('\r', [](const char* next, const char* stop) { return next == stop || *next != '\n'; });
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') ++lines;
  return static_cast<int>(std::min<std::size_t>(lines, std::numeric_limits<int>::max()));
}

}  // namespace

CatalogueText ReadCatalogue() {
  CatalogueText catalogue;
  if (std::optional<FileContents> contents = ReadWholeFile(kCatalogueName)) {
    catalogue.bytes = std::move(contents->bytes);
    catalogue.identity = contents->identity;
    catalogue.textSize = TextBeforeEndMark(catalogue.bytes).size();
    catalogue.endMark = catalogue.textSize < catalogue.bytes.size();
    catalogue.whole = true;
    return catalogue;
  }
  // Opening it reports why it cannot be read.
  InputFile file(kCatalogueName, kLoadDoorNames);
  catalogue.identity = file.Identity();
  for (std::string_view bytes = file.NextBytes(); !bytes.empty(); bytes = file.NextBytes()) catalogue.bytes += bytes;
  catalogue.textSize = catalogue.bytes.size();
  catalogue.endMark = file.EndedAtMark();
  return catalogue;
}

std::string_view DoorNameOf(std::string_view line) {
  return line.substr(0, std::min<std::size_t>(line.size(), kDescriptionWidth));
}

void LoadDoorNames(BulletinTable& table, FileIdentity* catalogue, bool* endMark) {
  const CatalogueText text = ReadCatalogue();
  if (catalogue != nullptr) *catalogue = text.identity;
  table.rows.clear();
  std::string_view rest = text.Text();
  std::string_view line;
  while (NextTextLine(rest, line)) table.rows.push_back(BulletinRow{std::string(DoorNameOf(line)), {}, {}});
  if (endMark != nullptr) *endMark = text.endMark;
}

BulletinRun::BulletinRun(TextConsole& console, BulletinCommand command, std::vector<std::string>* warnings)
    : console_(console), command_(std::move(command)), warnings_(warnings) {}

int BulletinRun::Run() {
  if (command_.text.empty()) {
    ShowUsageScreen();
    return 0;
  }
  ShowBanner();
  auto split = SplitCommandLine(command_);
  if (const auto* fault = std::get_if<CommandLineFault>(&split)) {
    if (*fault == CommandLineFault::kNoBlank) {
      ShowUsageScreen();
    } else {
      console_.ClearScreen();
      console_.PrintText("Missing Path and bulletin name to be created");
    }
    return 0;
  }
  const auto& line = std::get<CommandLine>(split);
  statsDir_ = line.statsDir;
  bulletinPath_ = line.bulletinPath;

  // What a killed run left beside the bulletin goes before this one writes.
  RemoveLeftoverTemporaries(bulletinPath_);
  const CatalogueText catalogue = ReadCatalogue();
  const std::string_view text = catalogue.Text();
  // Counted first: the search for usage files plans by the number of doors.
  const int doorCount = CountTextLines(text);
  // At most the catalogue and a usage file a door: room made once, not
  // doubled (and copied) as a large board's list grows.
  const std::size_t mostRead = static_cast<std::size_t>(doorCount) + 1;
  read_.identities.reserve(mostRead);
  readDoors_.reserve(mostRead);
  NoteRead(catalogue.identity, 0);
  if (warnings_ != nullptr && catalogue.endMark) {
    // The board stops at a byte 26 as the bulletin does; what follows one is
    // the sysop's, and a nightly run must not hide it without a word.
    const std::optional<FileContents> again = catalogue.whole ? std::nullopt : ReadWholeFile(kCatalogueName);
    const std::string_view bytes = catalogue.whole ? std::string_view(catalogue.bytes)
                                   : again        ? std::string_view(again->bytes)
                                                  : std::string_view();
    if (const auto mark = FindEndMarkInside(bytes)) {
      warnings_->push_back("ZOLMA.CFG ends at a Ctrl-Z in line " + std::to_string(mark->line) +
                           "; what follows it is not in the bulletin");
    }
  }
  // The bulletin written over the catalogue or a usage file would destroy
  // what the board needs, whatever spelling or link the command line used:
  // the replace refuses them on the very file it would rename over.
  read_.nameOf = [this](std::size_t i) {
    const int door = readDoors_[i];
    return door == 0 ? std::string(kCatalogueName) : StatsFileName(statsDir_, door);
  };
  WriteBulletinWith(bulletinPath_, read_, [&](FileSink& out) { ReadUsage(out, text, doorCount); });

  console_.SetColor(kLightGrey, kBlack);
  console_.ClearScreen();
  console_.PrintText("Bye!");
  return 0;
}

void BulletinRun::ReadUsage(FileSink& out, std::string_view catalogue, int doorCount) {
  // Resolved once: every usage file lies in this folder, and a door's file is
  // then one open, read and close.
  const std::string folder = HostPath(statsDir_);
  if (warnings_ != nullptr) {
    // A mistyped folder lists every door without usage data, as on DOS; a
    // nightly run must not replace a good bulletin without a word of it.
    const std::string problem = FolderProblem(statsDir_);
    if (!problem.empty()) {
      std::string shown = statsDir_;
      if (shown.size() > 1) shown.pop_back();  // the backslash the command line added
      warnings_->push_back("usage folder \"" + shown + "\" " + problem + "; no door has usage data");
    }
  }
  UsageFileFinder usageFiles(folder, doorCount);
  std::string fileName;
  std::string_view line;
  for (int number = 1; number <= doorCount && NextTextLine(catalogue, line); ++number) {
    const std::string_view doorName = DoorNameOf(line);
    // Looked up in the folder by its last part; a failure names it whole.
    SetStatsFileName(fileName, statsDir_, number);
    const std::string_view baseName = std::string_view(fileName).substr(statsDir_.size());
    // The door's line is made straight into the bulletin's next piece.
    if (auto file = usageFiles.Open(number, baseName, fileName)) {
      NoteRead(file->Identity(), number);
      std::string item = ReadStatsItem(*file);
      const std::string_view date = UsageDate(item);
      const float count = UsageCount(item);
      out.Took(PutDoorLine(out.Room(DoorLineRoom(doorName, date)), number, doorName, date, count));
    } else {
      out.Took(PutDoorLine(out.Room(DoorLineRoom(doorName)), number, doorName));
    }
    console_.PrintText(doorName);
    console_.ShowProgress();
  }
}

void BulletinRun::NoteRead(const FileIdentity& identity, int door) {
  read_.identities.push_back(identity);
  readDoors_.push_back(door);
}

void BulletinRun::ShowUsageScreen() {
  console_.ClearScreen();
  console_.Locate(kUsageTop, 1);
  console_.PrintText("Missing command line options");
  console_.PrintText("");
  console_.PrintText(kExample);
  console_.PrintText(Blanks(18) + Repeat(10, "^") + " - Only the Path to ZOLMA.CFG");
  console_.PrintText("");
  console_.PrintText(kExample);
  console_.PrintText(Blanks(30) + Repeat(15, "^") + " - Bulletin to be created");
}

void BulletinRun::ShowBanner() {
  console_.ClearScreen();
  for (const BannerLine& line : kBanner) {
    console_.SetColor(line.color, kBlack);
    double margin = (kScreenColumns - static_cast<double>(line.text.size())) / 2;
    console_.PrintInline(Blanks(static_cast<int>(RoundHalfEven(margin))));
    console_.PrintText(line.text);
  }
}

}  // namespace zolma
