// The four editing commands of the command bar: add, change, delete, insert.

#include <string>

#include "text/text_rules.hpp"
#include "editor/answer_rules.hpp"
#include "editor/door_editor.hpp"

namespace zolma {
namespace {

constexpr std::string_view kDescriptionLabel = "Enter Door / Description ( 41 Characters max) ";
constexpr std::string_view kPathPrompt = "Enter the path of the PPE ( C:\\PCB\\PPE\\ ) ";
constexpr std::string_view kFullTableNotice = "The door list is full (500 doors)";

struct LegendPiece {
  std::string_view text;
  int color;  // 0: the label colour of the dialog
};

constexpr LegendPiece kHighlightLegend[] = {
    {"Highlight Door:", 0}, {" *", 12},     {" - Color 1,", 15}, {" &", 12},         {" - Color 2,", 15},
    {" ^", 12},             {" - Color 3,", 15}, {" SPACE", 12}, {" - No Color", 15},
};


// Writes a confirmed dialog into its slot. Description and path must arrive fitted to their
// widths; category, highlight and shortcut arrive as typed and are checked or fitted here. Without
// a PPE the path is overwritten with blanks, so no earlier path stays behind.
void StoreDoor(DoorEntry& door, const DoorAnswers& answers) {
  door.description = answers.description;
  door.category = CheckCategory(answers.category);
  door.ppeFlag = answers.ppe ? "Y" : " ";
  door.ppePath = answers.ppe ? answers.path : Blanks(kPathWidth);
  door.highlight = CheckHighlight(answers.highlight);
  door.shortcut = FitShortcut(answers.shortcut);
}

// The change dialog's path: empty keeps the old one, and a path names a
// folder, so it ends in a backslash (cut again when it would not fit).
std::string ChangedPath(std::string answer, const std::string& oldPath) {
  // "C:\PPE" becomes "C:\PPE\". An old path of nothing but blanks, as StoreDoor leaves it on a
  // door without a PPE, ends in a blank and so gets a backslash too, but one past the full width,
  // which FitPath cuts off again.
  if (answer.empty()) answer = oldPath;
  if (!answer.empty() && answer.back() != '\\') answer += '\\';
  return FitPath(answer);
}

}  // namespace

// The PPE question and, for a PPE, its path, as the add and insert dialogs
// ask them: no backslash is added.
void DoorEditor::AskPpe(DoorAnswers& answers) {
  // On a no, answers.path stays empty, and StoreDoor puts the blanks in its place.
  console_.LocateColumn(kDialogColumn);
  answers.ppe = IsPpeAnswer(console_.InputField("Is Door a PPE (y/N) "));
  if (answers.ppe) {
    console_.LocateColumn(kDialogColumn);
    answers.path = FitPath(console_.InputField(kPathPrompt));
  }
}

// The last two questions of the add and insert dialogs; true on a yes.
bool DoorEditor::AskShortcutAndConfirm(DoorAnswers& answers) {
  console_.LocateColumn(kDialogColumn);
  answers.shortcut = console_.InputField("Shortcut name ( 8 max) ");
  console_.SetColor(10, 0);
  console_.LocateColumn(kDialogColumn);
  return !IsRefusal(console_.InputField("Is this all correct (Y/n)"));
}

// A deleted door keeps its slot and still counts here, so deleting makes no room for an add or
// insert in the same session.
bool DoorEditor::TableIsFull() const { return table_.doorCount >= kDoorSlots; }

// The row is blanked first because the notice is 33 characters long and the cleared stretch 70:
// the rest of a longer prompt would stay beside it. The key wait keeps the notice up until the
// page is shown again.
void DoorEditor::RefuseFullTable() {
  console_.Locate(kCommandRow, kListLeft);
  console_.PrintInline(Blanks(kCommandLineWidth));
  console_.Locate(kCommandRow, kListLeft);
  console_.SetColor(12, 0);
  console_.PrintInline(kFullTableNotice);
  console_.WaitKey();
  ReshowPage();
}

// Only the first piece has colour 0 and takes labelColor: 15 when adding, 14 when changing. The
// last piece leaves colour 15 set for the answer.
void DoorEditor::PrintHighlightLegend(int labelColor) {
  console_.LocateColumn(kDialogColumn);
  for (const LegendPiece& piece : kHighlightLegend) {
    console_.SetColor(piece.color == 0 ? labelColor : piece.color, 0);
    console_.PrintInline(piece.text);
  }
}

// With keepColor, colour 14 stays set after the value. ChangeDoor asks for this just before the
// legend, which sets its own colours.
void DoorEditor::ShowOldValue(std::string_view value, bool keepColor) {
  console_.LocateColumn(kDialogColumn);
  console_.SetColor(30, 0);
  console_.PrintInline("Old -> ");
  console_.SetColor(14, 0);
  console_.PrintText(value);
  if (!keepColor) console_.SetColor(15, 0);
}

void DoorEditor::AddDoor() {
  if (TableIsFull()) {
    RefuseFullTable();
    return;
  }
  DrawDialogWindow(17, "Add a Door");
  console_.SetColor(10, 0);
  console_.Locate(8, kDialogColumn);
  console_.PrintText("Adding Door " + NumberText(static_cast<float>(table_.doorCount + 1)));
  console_.LocateColumn(kDialogColumn);
  console_.SetColor(15, 0);
  console_.PrintText(kDescriptionLabel);

  DoorAnswers answers;
  console_.LocateColumn(kDialogColumn);
  answers.description = FitDescription(console_.InputLine("-> "));
  console_.LocateColumn(kDialogColumn);
  answers.category = console_.InputLine("Enter catagory (1-9) ");
  AskPpe(answers);
  PrintHighlightLegend(15);
  answers.highlight = console_.InputField("");
  if (AskShortcutAndConfirm(answers)) {
    // Until the yes only the local answers were filled, so a refusal leaves the table as it was.
    // Doors count from 1, so the raised count is the new door's slot: with 7 doors, the eighth
    // goes to slot 8.
    ++table_.doorCount;
    StoreDoor(table_[table_.doorCount], answers);
  }
  DrawMainScreen();
  ReshowPage();
}

void DoorEditor::ChangeDoor() {
  AskDoorNumber("Enter Door Number to Change ");
  // A slot outside the list is never shown nor saved: editing it would
  // report a change that goes nowhere. The door is the one the number comes
  // to, so 0.7 is door 1.
  const float rounded = RoundHalfEven(doorNumberAnswer_);
  // The range is tested as a negation so that a NaN, for which both comparisons are false, is
  // turned away too. In an empty table no number passes.
  if (!(rounded >= 1 && rounded <= static_cast<float>(table_.doorCount))) {
    ReshowPage();
    return;
  }
  // A reference to the slot itself: the old values are shown from it, and it must stay untouched
  // until the confirmation, when StoreDoor writes through it.
  DoorEntry& door = table_[static_cast<int>(rounded)];
  DrawDialogWindow(22, "Change a Door");
  console_.Locate(8, kDialogColumn);
  console_.SetColor(15, 0);
  console_.PrintText("Changing Door Number " + NumberText(doorNumberAnswer_));

  DoorAnswers answers;
  ShowOldValue(door.description);
  console_.LocateColumn(kDialogColumn);
  console_.PrintText("Enter New Door / Description");
  console_.LocateColumn(kDialogColumn);
  std::string description = console_.InputLine("");
  // Only the description and the path fall back on the old value. An empty category, highlight or
  // shortcut goes on to StoreDoor as it is.
  if (description.empty()) description = door.description;
  answers.description = FitDescription(description);

  ShowOldValue(door.category);
  console_.LocateColumn(kDialogColumn);
  answers.category = console_.InputLine("Enter Catagory (Space or 1-9) ");

  ShowOldValue(door.ppeFlag);
  console_.LocateColumn(kDialogColumn);
  answers.ppe = IsPpeAnswer(console_.InputLine("Is Door a PPE (y/N)  "));
  if (answers.ppe) {
    ShowOldValue(door.ppePath);
    console_.LocateColumn(kDialogColumn);
    answers.path = ChangedPath(console_.InputField(kPathPrompt), door.ppePath);
  }

  ShowOldValue(door.highlight, true);
  PrintHighlightLegend(14);
  answers.highlight = console_.InputField("");

  ShowOldValue(door.shortcut);
  console_.LocateColumn(kDialogColumn);
  answers.shortcut = console_.InputLine("Enter Door Shortcut (8 max) ");
  console_.LocateColumn(kDialogColumn);
  console_.SetColor(10, 0);
  const std::string confirmation = console_.InputLine("Is this Correct (Y/n) ");
  console_.SetColor(15, 0);

  if (!IsRefusal(confirmation)) StoreDoor(door, answers);
  DrawMainScreen();
  ReshowPage();
}

void DoorEditor::DeleteDoor() {
  AskDoorNumber("Enter Door number to delete -> ");
  if (DoorNumberInRange()) {
    DoorEntry& door = table_[DoorNumberSlot()];
    // The door is marked, not removed: doorCount and the numbers of the doors after it stay the
    // same for the rest of the session. Category and path keep their old contents.
    door.description = "DELETED";
    door.ppeFlag = " ";
    door.highlight = " ";
    door.shortcut = Blanks(kShortcutWidth);
  }
  ReshowPage();
}

void DoorEditor::InsertDoor() {
  if (TableIsFull()) {
    RefuseFullTable();
    return;
  }
  AskDoorNumber("Enter Number to insert door at  -> ");
  DrawDialogWindow(16, "Insert a Door");
  // The dialog window is already drawn at this point, so a refused number needs the main screen
  // drawn again; ChangeDoor tests its number before drawing and only reshows the page.
  if (!DoorNumberInRange()) {
    DrawMainScreen();
    linesShown_ = 0;
    return;
  }
  const int position = DoorNumberSlot();
  console_.SetColor(10, 0);
  console_.Locate(8, kDialogColumn);
  console_.PrintText("Inserting Door " + NumberText(doorNumberAnswer_));
  console_.LocateColumn(kDialogColumn);
  console_.SetColor(15, 0);
  console_.PrintText(kDescriptionLabel);

  DoorAnswers answers;
  console_.LocateColumn(kDialogColumn);
  answers.description = FitDescription(console_.InputLine("-> "));
  console_.LocateColumn(kDialogColumn);
  answers.category = console_.InputField("Enter Catagory (Space or 1-9) ");
  AskPpe(answers);
  console_.LocateColumn(kDialogColumn);
  answers.highlight = console_.InputField(
      "Highlight Door: * - Color 1, & - Color 2, ^ - Color 3, SPACE - No Color ");
  if (AskShortcutAndConfirm(answers)) {
    ++table_.doorCount;
    // Works from the top down so that each door is copied up before its slot is overwritten;
    // upwards, the door at position would be copied over all that follow. Inserting at 3 among 5
    // doors copies 5 to 6, 4 to 5 and 3 to 4, which leaves slot 3 for the new door.
    for (int slot = table_.doorCount; slot > position; --slot) {
      table_[slot] = table_[slot - 1];
    }
    StoreDoor(table_[position], answers);
  }
  DrawMainScreen();
  linesShown_ = 0;
}

}  // namespace zolma
