/*
 * Finds the first complete cursor report among other bytes, trying each ESC in turn.
 */
#include "terminal/cursor_report.hpp"

namespace zolma {

std::optional<CursorReport> FindCursorReport(std::string_view bytes) {
  for (std::size_t at = bytes.find('\x1b'); at != std::string_view::npos;
       at = bytes.find('\x1b', at + 1)) {
    std::size_t p = at + 1;
    if (p >= bytes.size() || bytes[p] != '[') continue;
    int numbers[2] = {0, 0};
    bool valid = true;
    for (int part = 0; part < 2 && valid; ++part) {
      const std::size_t digitsFrom = ++p;
      // Five digits at most keep the number within an int; a sixth fails the check below.
      while (p < bytes.size() && bytes[p] >= '0' && bytes[p] <= '9' && p - digitsFrom < 5) {
        numbers[part] = numbers[part] * 10 + (bytes[p] - '0');
        ++p;
      }
      valid = p > digitsFrom && p < bytes.size() && bytes[p] == (part == 0 ? ';' : 'R');
    }
    // For ESC [12;40R at 0, p stops on the R at 7: length 8.
    if (valid) return CursorReport{at, p + 1 - at, numbers[0], numbers[1]};
  }
  return std::nullopt;
}

}  // namespace zolma
