#include "files/end_mark.hpp"

#include <cstddef>

namespace zolma {

namespace {

constexpr char kEndMark = 26;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Where the line end at position ends: after its LF when a CR is followed by one.
std::size_t PastLineEnd(std::string_view bytes, std::size_t position) {
  if (bytes[position] == '\r' && position + 1 < bytes.size() && bytes[position + 1] == '\n') return position + 2;
  return position + 1;
}

}  // namespace

std::optional<EndMarkInside> FindEndMarkInside(std::string_view bytes) {
  const std::size_t mark = bytes.find(kEndMark);
  if (mark == std::string_view::npos) return std::nullopt;
  const std::string_view after = bytes.substr(mark + 1);
  if (after.find_first_not_of("\x1a\r\n") == std::string_view::npos) return std::nullopt;

  EndMarkInside found;
  found.line = 1;
  for (std::size_t i = 0; i < mark; i = PastLineEnd(bytes, i)) {
    while (i < mark && !IsLineEnd(bytes[i])) ++i;
    if (i >= mark) break;
    ++found.line;
  }
  // The rest of the mark's own line, then every line after it.
  std::size_t i = mark + 1;
  while (i < bytes.size() && !IsLineEnd(bytes[i])) ++i;
  if (i < bytes.size()) i = PastLineEnd(bytes, i);
  while (i < bytes.size()) {
    while (i < bytes.size() && !IsLineEnd(bytes[i])) ++i;
    ++found.linesAfter;
    if (i < bytes.size()) i = PastLineEnd(bytes, i);
  }
  return found;
}

}  // namespace zolma
