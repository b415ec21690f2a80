/*
 * Reads one row's character bytes into a string, trailing blanks kept and attributes left out.
 */
#include "console/screen.hpp"

namespace zolma {

std::string Screen::RowText(int row) const {
  std::string text;
  text.reserve(kScreenColumns);
  for (int column = 1; column <= kScreenColumns; ++column) {
    text.push_back(static_cast<char>(At(row, column).character));
  }
  return text;
}

}  // namespace zolma
