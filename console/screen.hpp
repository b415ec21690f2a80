// The 25 x 80 text screen as plain data: cells of a CP437 character and an
// attribute byte (bits 0-3 foreground, 4-6 background, 7 blink). No I/O.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zolma {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr std::uint8_t kStartAttribute = 7;  // light grey on black

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = kStartAttribute;
  bool operator==(const Cell&) const = default;
};

enum class CursorShape : std::uint8_t { kHidden, kUnderline, kHalfBlock };

// Where the device shows the cursor and in which shape.
struct CursorView {
  int row = 1;     // 1 to 25
  int column = 1;  // 1 to 80
  CursorShape shape = CursorShape::kHidden;
  bool operator==(const CursorView&) const = default;
};

class Screen {
 public:
  // Rows and columns are 1-based, as everywhere above the host layer.
  Cell& At(int row, int column) { return cells_[Index(row, column)]; }
  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }

  // The characters of one row, 80 bytes (for tests and captures).
  std::string RowText(int row) const;

  bool operator==(const Screen&) const = default;

 private:
  static constexpr int Index(int row, int column) {
    return (row - 1) * kScreenColumns + (column - 1);
  }
  std::array<Cell, kScreenRows * kScreenColumns> cells_{};
};

}  // namespace zolma
