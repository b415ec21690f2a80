// A terminal emulator (libvterm) that reads what a program sent to its
// terminal, so that tests can compare the emulator's screen with the model.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace zolma {

// One cell as the emulator shows it. Colours are PC colour numbers (0 to 15,
// 0 to 7), -1 for the terminal's default colour.
struct VtermCell {
  char32_t character = U' ';
  int foreground = -1;
  int background = -1;
  bool blink = false;
};

class VtermScreen {
 public:
  enum class CursorLook { kBlock, kUnderline, kBar };

  // rows x columns cells; utf8 false makes the emulator take 8-bit bytes.
  explicit VtermScreen(int rows = 25, int columns = 80, bool utf8 = true);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // Cells, 1-based like the console.
  VtermCell CellAt(int row, int column) const;
  // The Unicode character (32 for an empty cell).
  char32_t Character(int row, int column) const;
  // The character as a CP437 byte, or no value when the glyph has none.
  std::optional<std::uint8_t> Cp437(int row, int column) const;
  // PC colour numbers (0 to 15, 0 to 7) of the cell, -1 for the terminal's default.
  int Foreground(int row, int column) const;
  int Background(int row, int column) const;
  bool Blink(int row, int column) const;
  // The PC attribute byte of the cell (default colours read as 7 on 0).
  std::uint8_t Attribute(int row, int column) const;

  // One row as UTF-8, and as CP437 bytes ('?' for a glyph that has none).
  std::string RowText(int row) const;
  std::string Cp437RowText(int row) const;
  // Whether the text stands anywhere on the screen (UTF-8).
  bool Contains(std::string_view utf8Text) const;
  // The whole screen as UTF-8 rows with trailing blanks cut, for messages.
  std::string Dump() const;

  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursorVisible_; }
  bool CursorBlinking() const { return cursorBlink_; }
  CursorLook cursorLook() const { return cursorLook_; }
  // Bytes the emulator answered with (replies to queries).
  const std::string& replies() const { return replies_; }
  int bells() const { return bells_; }

 private:
  friend struct VtermCallbacks;

  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_;
  int columns_;
  bool cursorVisible_ = true;
  bool cursorBlink_ = true;
  CursorLook cursorLook_ = CursorLook::kBlock;
  std::string replies_;
  int bells_ = 0;
};

}  // namespace zolma
