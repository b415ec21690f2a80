/*
 * Reads finished screens: one row as plain bytes, or the lowest row that shows anything.
 */
#include "console/screen.hpp"

#include <algorithm>

namespace zolma {

std::string Screen::RowText(int row) const {
  std::string text;
  text.reserve(kScreenColumns);
  for (int column = 1; column <= kScreenColumns; ++column) {
    text.push_back(static_cast<char>(At(row, column).character));
  }
  return text;
}

int LastRowInUse(const Screen& screen, int rows, int columns, bool colour) {
  constexpr std::uint8_t kBackground = 0x70;
  // Searched from below, so the first hit is the answer.
  for (int row = std::min(rows, kScreenRows); row >= 1; --row) {
    for (int column = 1; column <= std::min(columns, kScreenColumns); ++column) {
      const Cell& cell = screen.At(row, column);
      const bool blank = cell.character == ' ' || cell.character == 0 || cell.character == 255;
      // With colour, a blank of attribute 0x17 counts, since 0x17 & 0x70 is 0x10; one of 0x07 does
      // not.
      if (!blank || (colour && (cell.attribute & kBackground) != 0)) return row;
    }
  }
  return 0;
}

}  // namespace zolma
