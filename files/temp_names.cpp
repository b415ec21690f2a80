/*
 * Makes and parses a replace's temporary names, so that a leftover can be traced to its process.
 */
#include "files/temp_names.hpp"

#include <algorithm>
#include <cstring>

namespace zolma {

std::string TempNameStart(std::string_view base) {
  return "." + std::string(base.substr(0, kTempBaseLength)) + ".";
}

unsigned long TempProcessId(std::string_view rest) {
  const std::size_t dot = rest.find('.');
  if (dot == 0 || dot == std::string_view::npos || !rest.ends_with(kTempEnd)) return 0;
  // For "123.tmp" the count wraps round and leaves "tmp", which the digit test refuses.
  const std::string_view attempt = rest.substr(dot + 1, rest.size() - dot - 1 - std::strlen(kTempEnd));
  const std::string_view pid = rest.substr(0, dot);
  auto digits = [](std::string_view text) {
    // Nine digits at most fit a 32-bit unsigned long, so stoul cannot overflow.
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(pid) || !digits(attempt)) return 0;
  return std::stoul(std::string(pid));
}

}  // namespace zolma
