// A cursor position report (ESC [ row ; column R), the terminal's answer to
// ESC [ 6 n, found among the bytes read from it, keys typed meanwhile included.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace zolma {

// Where the report begins in the bytes, how long it is, and what it says.
struct CursorReport {
  std::size_t begin = 0;
  std::size_t length = 0;
  int row = 0;
  int column = 0;
};

std::optional<CursorReport> FindCursorReport(std::string_view bytes);

}  // namespace zolma
