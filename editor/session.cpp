// The editor's run from start to end: start-up, the browse loop, the save.

#include <optional>
#include <string>
#include <utility>

#include "catalogue/door_table.hpp"
#include "catalogue/older_layout.hpp"
#include "files/board_lock.hpp"
#include "files/dos_files.hpp"
#include "files/end_mark.hpp"
#include "files/file_helpers.hpp"
#include "files/read_mark.hpp"
#include "files/run_failure.hpp"
#include "editor/answer_rules.hpp"
#include "editor/catalogue_session.hpp"
#include "editor/door_editor.hpp"

namespace zolma {
namespace {

constexpr std::string_view kReadPlace = "LoadDoorTable";
constexpr std::string_view kSavePrompt = "Do you wish to save this session (Y/n) ";
constexpr std::string_view kGoOnWithoutBackup = "Press any key to go on without a backup";
constexpr std::string_view kGoOnOrLeave = "Press any key to go on, or Ctrl+C to leave it";
constexpr std::string_view kChangedSinceRead = "ZOLMA.CFG was changed by another program since it was read.";
constexpr std::string_view kSaveOverPrompt = "Save over it (y/N) ";
constexpr int kSavePromptRow = 10;
constexpr int kSaveNoteRow = 12;
constexpr int kSaveOverRow = 13;
constexpr int kSavePromptColumn = 5;
// A file that changes between the looks around the load is loaded again.
constexpr int kLoadTries = 3;

// A catalogue that is there but cannot be read must end the run: taken for
// a missing one, the save would replace it with an empty catalogue.
void RequireReadableCatalogue() {
  if (FindOrdinaryFile(kCatalogueName).empty()) {
    throw RunFailure("Path/File access error", std::string(kReadPlace), {std::string(kCatalogueName)});
  }
  // Opening it reports why it cannot be read; should it open after all, it
  // has become readable and the run goes on.
  InputFile probe(kCatalogueName, kReadPlace);
}

}  // namespace

int DoorEditor::Run() {
  // What a killed run left beside the two files goes before this one writes.
  SweepCatalogueLeftovers();
  console_.ClearScreen();
  // Held to the end of the run; it only tells a second editor of this one.
  const BoardLock lock(kBoardLockName);
  if (lock.state() == BoardLock::State::kHeldByOther) {
    makesBackup_ = false;
    TellOfOtherEditor(lock.holder());
  }
  // Read first: a catalogue that opens stands there, and only one that does
  // not is looked for by name.
  std::optional<FileContents> contents = ReadWholeFile(kCatalogueName);
  if (!contents && !NameExists(kCatalogueName)) {
    console_.PrintText("ZOLMA.CFG  file not found");
    console_.PrintText("");
    console_.PrintText("Press any key to Create it");
    console_.WaitKey();
  } else if (contents) {
    // Read once: the notice, the layout test, the doors and the mark that
    // the save compares with all come from these bytes and that open.
    TellOfEndMarkInside(contents->bytes);
    const bool current = IsCurrentLayoutOf(contents->bytes);
    if (current) catalogueRead_ = MarkOf(contents);
    // The backup is compared with, and made from, the bytes just read: the
    // catalogue as this session found it.
    bool converted = false;
    const bool goOn = CheckCatalogueLayout(current, converted, &*contents);
    // Then the table takes them over and reads each door when it is reached.
    if (current) LoadDoorTableFrom(table_, std::move(contents->bytes));
    contents.reset();
    if (!goOn) return 0;
    if (converted) LoadCatalogue();
  } else {
    // Not readable whole: the looks one at a time give the failure reports.
    if (FileExists(kCatalogueName) == 0) RequireReadableCatalogue();
    if (const std::optional<FileContents> again = ReadWholeFile(kCatalogueName)) TellOfEndMarkInside(again->bytes);
    bool converted = false;
    if (!CheckCatalogueLayout(std::nullopt, converted)) return 0;
    LoadCatalogue();
  }
  BrowseDoors();
  AskToSave();
  console_.SetColor(7, 0);
  console_.PrintText("");
  return 0;
}

void DoorEditor::TellOfOtherEditor(unsigned long holder) {
  console_.PrintText("ZOLMA.CFG is open in another zolmaed3" +
                     (holder != 0 ? " (process " + std::to_string(holder) + ")." : std::string(".")));
  console_.PrintText("");
  console_.PrintText(kGoOnOrLeave);
  console_.WaitKeyOrBreak();
  console_.ClearScreen();
}

// The board reads the catalogue only up to a byte 26 as well, so the rule
// stays; but what follows one is the sysop's, and is lost at the next save
// (and from the backup at the start after it) unless the sysop is told now.
// The notice comes before the backup, so that leaving writes nothing.
void DoorEditor::TellOfEndMarkInside(std::string_view bytes) {
  const std::optional<EndMarkInside> mark = FindEndMarkInside(bytes);
  if (!mark) return;
  // Two rows: the sentence is wider than the screen.
  console_.PrintText("ZOLMA.CFG ends at a Ctrl-Z in line " + std::to_string(mark->line) + ";");
  if (mark->linesAfter == 0) {
    console_.PrintText("the rest of that line is not shown and a save drops it.");
  } else if (mark->linesAfter == 1) {
    console_.PrintText("the line after it is not shown and a save drops it.");
  } else {
    console_.PrintText("the " + std::to_string(mark->linesAfter) + " lines after it are not shown and a save drops them.");
  }
  console_.PrintText("");
  console_.PrintText(kGoOnOrLeave);
  console_.WaitKeyOrBreak();
  console_.ClearScreen();
}

void DoorEditor::LoadCatalogue() {
  for (int attempt = 1;; ++attempt) {
    const ReadMark before = MarkOfFile(kCatalogueName);
    LoadDoorTable(table_);
    const ReadMark after = MarkOfFile(kCatalogueName);
    if (!ChangedSince(before, after)) {
      catalogueRead_ = after;
      return;
    }
    if (attempt == kLoadTries) {
      // Still changing: the doors shown are of neither look for sure, and
      // remembering the first makes the save ask.
      catalogueRead_ = before;
      return;
    }
  }
}

bool DoorEditor::CheckCatalogueLayout(std::optional<bool> currentLayout, bool& converted, const FileContents* read) {
  // A start while another editor runs leaves its backup alone: it holds the
  // catalogue as it was before that editor's session, which a save of either
  // may still need.
  const int backupCode = makesBackup_ ? BackUpCatalogueAtStart(read) : 0;
  if (currentLayout ? *currentLayout : IsCurrentLayout()) {
    if (backupCode != 0) {
      // Told now, not when a save fails: the sysop may rather not edit
      // without a copy of the catalogue as it was.
      console_.PrintText("The backup ZOLMA.BAK could not be made: " + DosMessageOfNumber(backupCode));
      console_.PrintText("");
      console_.PrintText(kGoOnWithoutBackup);
      console_.WaitKey();
    }
    return true;
  }
  console_.ClearScreen();
  console_.PrintText("It seems that this ZOLMA.CFG is from an older version");
  if (backupCode != 0) {
    // The conversion rewrites the catalogue in place: without a backup it
    // would be the only copy of the sysop's doors.
    console_.PrintText("The backup ZOLMA.BAK could not be made; nothing was converted");
    return false;
  }
  console_.PrintText("This editor supports the newer CFG file which contains the path for PPE's");
  console_.PrintText("I can convert this for you now, if you would like.");
  console_.PrintText("");
  const std::string answer = console_.InputField("Would you like for me to convert this file (Y/n) ");
  if (IsRefusal(answer)) {
    console_.ClearScreen();
    return false;
  }
  ConvertOlderLayout(table_);
  converted = true;
  return true;
}

// Asks until the catalogue is written or the sysop answers N: a save that
// fails (a full disk, a read-only folder) leaves the old file whole, and the
// session's edits must not be lost without the sysop's word. Nor is what
// another program wrote to the catalogue meanwhile replaced without it.
void DoorEditor::AskToSave() {
  // Under the question when it is asked again: why.
  std::string note;
  auto showNote = [&](std::string text) {
    console_.Locate(kSaveNoteRow, kSavePromptColumn);
    console_.SetColor(12, 0);
    std::string shown = text;
    if (shown.size() < note.size()) shown.resize(note.size(), ' ');  // over a longer one
    console_.PrintInline(shown);
    console_.SetColor(15, 0);
    note = std::move(text);
  };
  while (true) {
    console_.SetColor(15, 0);
    console_.ClearScreen();
    if (!note.empty()) showNote(note);
    console_.Locate(kSavePromptRow, kSavePromptColumn);
    console_.PrintInline(kSavePrompt);
    const std::string answer = console_.InputField("");
    if (IsRefusal(answer)) return;
    if (ChangedSince(catalogueRead_, MarkOfFile(kCatalogueName))) {
      showNote(std::string(kChangedSinceRead));
      console_.Locate(kSaveOverRow, kSavePromptColumn);
      console_.PrintInline(kSaveOverPrompt);
      if (!IsConsent(console_.InputField(""))) continue;
    }
    try {
      SaveCatalogue(table_);
      return;
    } catch (const RunFailure& error) {
      note = "ZOLMA.CFG was not saved: " + error.message();
    }
  }
}

}  // namespace zolma
