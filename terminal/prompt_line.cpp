/*
 * Scans the screen from the bottom for the last row in use and turns that row into the escape
 * bytes that leave the cursor on the line below it.
 */
#include "terminal/prompt_line.hpp"

#include <algorithm>

namespace zolma {

int LastRowInUse(const Screen& screen, int rows, int columns, bool colour) {
  constexpr std::uint8_t kBackground = 0x70;
  for (int row = std::min(rows, kScreenRows); row >= 1; --row) {
    for (int column = 1; column <= std::min(columns, kScreenColumns); ++column) {
      const Cell& cell = screen.At(row, column);
      const bool blank = cell.character == ' ' || cell.character == 0 || cell.character == 255;
      // Attribute 0x17 with colour makes even a blank count: 0x17 & 0x70 is 0x10, not 0.
      if (!blank || (colour && (cell.attribute & kBackground) != 0)) return row;
    }
  }
  return 0;
}

PromptLine PromptLineBelow(int lastRowInUse) {
  if (lastRowInUse <= 0) return PromptLine{1, false};
  return PromptLine{lastRowInUse, true};
}

std::string PromptLineBytes(int lastRowInUse) {
  const PromptLine line = PromptLineBelow(lastRowInUse);
  if (!line.lineEnd) return "\x1b[H";
  return "\x1b[" + std::to_string(line.row) + "H\n";
}

}  // namespace zolma
