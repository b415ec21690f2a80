// The text console of both programs: cursor output in the current attribute
// with wrapping and scrolling of the text area (rows 1 to 24), the line
// editor and the input operations built on it, and the direct cell
// operations that framed windows are drawn with. Every operation changes
// cells of the Screen only; the device is asked to show it when the program
// is about to wait and when it ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_device.hpp"
#include "console/screen.hpp"

namespace zolma {

inline constexpr int kTextAreaBottom = 24;
inline constexpr int kLineEditorLimit = 255;

class TextConsole {
 public:
  explicit TextConsole(ConsoleDevice& device);

  // Cursor operations.
  void ClearScreen();
  void Locate(int row, int column);
  void LocateColumn(int column);  // the row stays
  void SetColor(int foreground, int background);
  void PrintInline(std::string_view text);
  void PrintText(std::string_view text);

  // Keyboard operations. A rejected answer is asked for again inside.
  std::string InputField(std::string_view prompt);
  float InputNumber(std::string_view prompt);
  std::string InputLine(std::string_view prompt);
  void WaitKey();
  // As WaitKey, but Ctrl+C or Ctrl+Break is the Break of the line editor: for
  // a notice that offers to leave the program before it does anything.
  void WaitKeyOrBreak();

  // Direct cell operations: they never move the cursor nor scroll.
  void ScrollWindowUp(int top, int left, int bottom, int right, int lines);
  void PaintAttribute(int top, int left, int bottom, int right, int attribute,
                      int videoPage, int writeFlag);
  void PrintAt(std::string_view text, int row, int column, int attribute,
               int videoPage, int writeFlag);
  static int ColorAttribute(int foreground, int background);
  void RetraceDelay(int count);

  // Shows the screen as it stands (the end of a program, before a report).
  void Show();
  // Shows the screen while the program works, as often as the device likes
  // to (a long run's progress).
  void ShowProgress();

  const Screen& screen() const { return screen_; }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }  // 81 while a wrap is pending
  std::uint8_t CurrentAttribute() const { return attribute_; }
  ConsoleDevice& device() { return device_; }

 private:
  struct Place {
    int row;
    int column;
  };

  // PrintInline without handing the text to the device yet.
  void PutInline(std::string_view text);
  bool PutCharacter(std::uint8_t character);  // true when the text area scrolled
  void PutText(std::string_view text);
  bool Newline();  // true when the text area scrolled
  bool NextRow();  // Newline's move of the cursor, without its echo
  void ScrollTextArea();
  void FlushEcho();
  void ShowFrame(const CursorView& cursor);
  void ShowHidden();
  [[noreturn]] void Break();

  std::string AskLine(std::string_view prompt, bool questionMark);
  void RejectAnswer(bool overflow);
  std::string ReadLine();
  void DrawLine(const std::string& text);
  Place LineEnd() const;
  CursorView EditCursor(std::size_t position) const;
  void EchoLine(const std::string& text);

  ConsoleDevice& device_;
  // False for a device that never shows the screen: the cursor output then
  // moves the cursor and goes to the device, and leaves the cells as they are.
  const bool drawsCursorOutput_;
  Screen screen_;
  int row_ = 1;
  int column_ = 1;
  std::uint8_t attribute_ = kStartAttribute;
  bool insertMode_ = false;

  // Cursor output waiting to go to the device's CursorText; the line editor's
  // own drawing is kept out of it, and the accepted line goes in once.
  std::string echo_;
  bool echoing_ = true;

  // The line being typed: where entry began and the cell of each character.
  Place lineStart_{1, 1};
  std::vector<Place> linePlaces_;

  // What the device was shown last, so that an unchanged screen is not sent again.
  std::optional<Screen> shownScreen_;
  CursorView shownCursor_;
};

}  // namespace zolma
