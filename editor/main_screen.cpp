// The main screen, the browse loop and its command bar, and the pieces the
// editing commands share: the dialog window, the number prompt, the page reset.

#include <string>

#include "text/text_rules.hpp"
#include "console/windman/windman.hpp"
#include "editor/door_editor.hpp"

namespace zolma {
namespace {

// Draws the door list and runs the loop that pages through it. BrowseDoors prints one door at a
// time on the command row and scrolls it up into the list, and ReadCommand takes over that same
// row when a page is full or the doors run out. The two share commandAnswer_, which ends the loop
// on Q, and linesShown_, which counts the rows since the last command. The number helpers work on
// the answer that AskDoorNumber leaves in doorNumberAnswer_, so it has to run before them.
constexpr std::string_view kColumnHeader =
    "   Door / Description                          Cat  PPE   Highlight  Shortcut";
constexpr std::string_view kBanner = "ZOLMA Door Catalogue Editor";
constexpr int kBannerIndent = 26;

struct BarPiece {
  std::string_view text;
  int color;
};

constexpr BarPiece kCommandBar[] = {
    {"Enter ", 12}, {"A)", 15}, {"dd, ", 12},      {"C)", 15},    {"hange, ", 12},
    {"D)", 15},     {"elete, ", 12}, {"I)", 15},   {"nsert, ", 12}, {"Q)", 15},
    {"uit or <", 12}, {"ENTER", 15}, {"> for More ", 12},
};

}  // namespace

void DoorEditor::DrawMainScreen() {
  DrawFramedWindow(console_, 2, 2, 4, 79, 2, 15, 0, 0, 0, 14, "ZOLMAED3", 0, 0);
  console_.Locate(3, 3);
  console_.SetColor(11, 0);
  console_.PrintInline(Blanks(kBannerIndent) + std::string(kBanner));
  DrawFramedWindow(console_, 7, 2, 24, 78, 2, 10, 0, 0, 0, 14, "", 0, 0);
  // Row 7 is the top row of the window just drawn, so the header must be printed after it or the
  // frame would cover it.
  console_.Locate(7, 2);
  console_.SetColor(14, 0);
  console_.PrintText(kColumnHeader);
}

void DoorEditor::DrawDialogWindow(int bottomRow, std::string_view title) {
  DrawFramedWindow(console_, 7, 2, bottomRow, 79, 2, 15, 0, 0, 0, 14, title, 0, 0);
}

void DoorEditor::BrowseDoors() {
  DrawMainScreen();
  console_.Locate(kListTop, 5);
  listPosition_ = 0;
  linesShown_ = 0;
  while (UpperCase(commandAnswer_) != "Q") {
    ++listPosition_;
    if (listPosition_ > table_.doorCount) {
      ReadCommand();
      // One rather than zero, because this round's increment has already happened; it also
      // overrides any position a command has set.
      listPosition_ = 1;
      // One line less than the area's height: the bar and its answer stay
      // in sight on the top row of the area.
      console_.ScrollWindowUp(kListTop, kListLeft, kListBottom, kListRight, kPageLength);
    }
    PrintDoorRow(listPosition_);
    // Frees the command row for the next door or the command bar.
    console_.ScrollWindowUp(kListTop, kListLeft, kListBottom, kListRight, 1);
    ++linesShown_;
    if (linesShown_ >= kPageLength) ReadCommand();
  }
}

void DoorEditor::PrintDoorRow(int number) {
  const DoorEntry& door = table_[number];
  console_.Locate(kCommandRow, kListLeft);
  console_.SetColor(Find(door.description, "DELETED") > 0 ? 12 : 11, 0);
  // Built in one piece of its final size: a page prints fifteen rows.
  std::string numbered;
  numbered.reserve(3 + 2 + door.description.size() + 2);
  // Cut to three characters from the right, so that the descriptions line up.
  numbered += RightPart("   " + NumberText(static_cast<float>(number)), 3);
  numbered += "- ";
  numbered += door.description;
  numbered += "  ";
  console_.PrintInline(numbered);
  console_.SetColor(15, 0);
  console_.PrintInline(door.category + Blanks(4));
  console_.SetColor(31, 0);
  console_.PrintInline(door.ppeFlag + Blanks(8));
  console_.SetColor(26, 0);
  console_.PrintInline(door.highlight + Blanks(5));
  console_.SetColor(13, 0);
  console_.PrintInline(door.shortcut);
}

void DoorEditor::ReadCommand() {
  console_.Locate(kCommandRow, kListLeft);
  for (const BarPiece& piece : kCommandBar) {
    console_.SetColor(piece.color, 0);
    console_.PrintInline(piece.text);
  }
  commandAnswer_ = console_.InputField("");
  const std::string command = UpperCase(commandAnswer_);
  // Any answer that is no command, an empty one included, falls through and simply lets the next
  // page come.
  if (command == "Q") return;
  if (command == "A") {
    AddDoor();
  } else if (command == "C") {
    ChangeDoor();
  } else if (command == "D") {
    DeleteDoor();
  } else if (command == "I") {
    InsertDoor();
  }
  linesShown_ = 0;
}

void DoorEditor::AskDoorNumber(std::string_view prompt) {
  console_.Locate(kCommandRow, kListLeft);
  console_.PrintInline(Blanks(kCommandLineWidth));
  // Printing the blanks that wipe the command bar moved the cursor, so it is set back.
  console_.Locate(kCommandRow, kListLeft);
  console_.PrintInline(prompt);
  doorNumberAnswer_ = console_.InputNumber("");
}

void DoorEditor::ReshowPage() {
  // The browse loop increments before it prints: with pages of fifteen, position 30 becomes 15 and
  // the list resumes at door 16.
  listPosition_ -= kPageLength;
  if (listPosition_ < 1) listPosition_ = 0;
  linesShown_ = 0;
}

bool DoorEditor::DoorNumberInRange() const {
  // Tested as typed, before rounding: 0.7 is refused though it is nearer 1.
  return doorNumberAnswer_ >= 1 && doorNumberAnswer_ <= static_cast<float>(table_.doorCount);
}

// Call only after DoorNumberInRange has accepted the answer: both bounds are whole numbers, so
// rounding cannot leave the table. A half goes to the even neighbour, 2.5 to door 2 and 3.5 to
// door 4.
int DoorEditor::DoorNumberSlot() const {
  return static_cast<int>(RoundHalfEven(doorNumberAnswer_));
}

}  // namespace zolma
