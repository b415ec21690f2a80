// The door-list editor's session: one object holds the door table and the
// state of the browse loop; its member functions are the editor's operations.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/door_table.hpp"
#include "console/text_console.hpp"
#include "files/read_mark.hpp"

namespace zolma {

// Geometry of the main screen, 1-based as everywhere.
inline constexpr int kListTop = 8;
inline constexpr int kListLeft = 2;
inline constexpr int kListBottom = 23;
inline constexpr int kListRight = 77;
inline constexpr int kCommandRow = 23;
inline constexpr int kPageLength = 15;
inline constexpr int kCommandLineWidth = 70;  // what the number prompt clears: columns 2 to 71
inline constexpr int kDialogColumn = 6;

// The answers of a dialog, fitted, written into a door only on a yes.
struct DoorAnswers {
  std::string description;
  std::string category;
  bool ppe = false;
  std::string path;
  std::string highlight;
  std::string shortcut;
};

class DoorEditor {
 public:
  explicit DoorEditor(TextConsole& console) : console_(console) {}

  // The whole run in the current folder: the create notice or the backup,
  // layout question and load; the browse loop; the save prompt and the save.
  // The exit status of a normal end. A RunFailure or BreakRequested passes
  // through to the caller; nothing is saved then.
  int Run();

  // The backup (unless another editor on the board made it and still runs),
  // the layout test and, with the sysop's consent, the conversion. False
  // when the program is to end instead of loading. The layout is given when
  // the catalogue's bytes were read already (else the file is looked at after
  // the backup), and so are the bytes (read), which the backup is then made
  // from; converted tells that the file on disk was rewritten.
  bool CheckCatalogueLayout(std::optional<bool> currentLayout, bool& converted, const FileContents* read = nullptr);

  void BrowseDoors();
  void ReadCommand();
  void AskDoorNumber(std::string_view prompt);
  void ReshowPage();
  void DrawMainScreen();
  void DrawDialogWindow(int bottomRow, std::string_view title);

  void AddDoor();
  void ChangeDoor();
  void DeleteDoor();
  void InsertDoor();

  DoorTable& table() { return table_; }
  const DoorTable& table() const { return table_; }
  int listPosition() const { return listPosition_; }
  int linesShown() const { return linesShown_; }
  const std::string& commandAnswer() const { return commandAnswer_; }
  float doorNumberAnswer() const { return doorNumberAnswer_; }

 private:
  void PrintDoorRow(int number);
  void ShowOldValue(std::string_view value, bool keepColor = false);
  void PrintHighlightLegend(int labelColor);
  void AskPpe(DoorAnswers& answers);
  bool AskShortcutAndConfirm(DoorAnswers& answers);
  bool TableIsFull() const;
  void RefuseFullTable();
  bool DoorNumberInRange() const;
  int DoorNumberSlot() const;
  void AskToSave();
  void TellOfOtherEditor(unsigned long holder);
  void TellOfEndMarkInside(std::string_view bytes);
  void LoadCatalogue();

  TextConsole& console_;
  DoorTable table_;
  int listPosition_ = 0;
  int linesShown_ = 0;
  std::string commandAnswer_;
  float doorNumberAnswer_ = 0;
  // Whether this run makes the start's backup: not while another editor,
  // whose backup it is, has the board open.
  bool makesBackup_ = true;
  // The catalogue as loaded, to tell at the save whether another program
  // changed it since.
  ReadMark catalogueRead_;
};

}  // namespace zolma
