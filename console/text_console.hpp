// The text console of both programs: cursor output in the current attribute
// with wrapping and scrolling of the text area (rows 1 to 24), the line
// editor and the input operations built on it, and the direct cell
// operations that framed windows are drawn with. Every operation changes
// cells of the Screen only; the device is asked to show it when the program
// is about to wait and when it ends.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "console/console_device.hpp"
#include "console/screen.hpp"

namespace zolma {

// Thrown once "*Break*" has been shown after Ctrl+C, Ctrl+Break or the end of
// input at the line editor: the program ends at once and saves nothing.
struct BreakRequested : std::exception {
  const char* what() const noexcept override { return "*Break*"; }
};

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

  const Screen& screen() const { return screen_; }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }  // 81 while a wrap is pending
  std::uint8_t CurrentAttribute() const { return attribute_; }
  ConsoleDevice& device() { return device_; }

 private:
  ConsoleDevice& device_;
  Screen screen_;
  int row_ = 1;
  int column_ = 1;
  std::uint8_t attribute_ = kStartAttribute;
  bool insertMode_ = false;
};

}  // namespace zolma
