// The editor's run from start to end: start-up, the browse loop, the save.

#include <string>

#include "catalogue/door_table.hpp"
#include "catalogue/older_layout.hpp"
#include "files/dos_files.hpp"
#include "files/file_helpers.hpp"
#include "files/run_failure.hpp"
#include "editor/answer_rules.hpp"
#include "editor/catalogue_session.hpp"
#include "editor/door_editor.hpp"

namespace zolma {
namespace {

constexpr std::string_view kReadPlace = "LoadDoorTable";
constexpr std::string_view kSavePrompt = "Do you wish to save this session (Y/n) ";
constexpr std::string_view kGoOnWithoutBackup = "Press any key to go on without a backup";
constexpr int kSavePromptRow = 10;
constexpr int kSaveFailureRow = 12;
constexpr int kSavePromptColumn = 5;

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
  if (!NameExists(kCatalogueName)) {
    console_.PrintText("ZOLMA.CFG  file not found");
    console_.PrintText("");
    console_.PrintText("Press any key to Create it");
    console_.WaitKey();
  } else {
    if (FileExists(kCatalogueName) == 0) RequireReadableCatalogue();
    if (!CheckCatalogueLayout()) return 0;
    LoadDoorTable(table_);
  }
  BrowseDoors();
  AskToSave();
  console_.SetColor(7, 0);
  console_.PrintText("");
  return 0;
}

bool DoorEditor::CheckCatalogueLayout() {
  const int backupCode = BackUpCatalogueAtStart();
  if (IsCurrentLayout()) {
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
  return true;
}

// Asks until the catalogue is written or the sysop answers N: a save that
// fails (a full disk, a read-only folder) leaves the old file whole, and the
// session's edits must not be lost without the sysop's word.
void DoorEditor::AskToSave() {
  std::string failure;
  while (true) {
    console_.SetColor(15, 0);
    console_.ClearScreen();
    if (!failure.empty()) {
      console_.Locate(kSaveFailureRow, kSavePromptColumn);
      console_.SetColor(12, 0);
      console_.PrintInline(failure);
      console_.SetColor(15, 0);
    }
    console_.Locate(kSavePromptRow, kSavePromptColumn);
    console_.PrintInline(kSavePrompt);
    const std::string answer = console_.InputField("");
    if (IsRefusal(answer)) return;
    try {
      SaveCatalogue(table_);
      return;
    } catch (const RunFailure& error) {
      failure = "ZOLMA.CFG was not saved: " + error.message();
    }
  }
}

}  // namespace zolma
