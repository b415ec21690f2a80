// The text of files read by lines and the bytes of text files written. The
// host half (host/posix, host/windows) opens and reads files.
#include "files/dos_files.hpp"

#include <algorithm>

namespace zolma {

int InputFile::Next() {
  if (ended_) return -1;
  if (position_ >= buffer_.size()) {
    Fill();
    if (buffer_.empty()) {
      ended_ = true;
      return -1;
    }
  }
  auto byte = static_cast<unsigned char>(buffer_[position_++]);
  if (byte == 26) {
    ended_ = true;
    return -1;
  }
  return byte;
}

bool InputFile::NextLine(std::string& line) {
  if (Next() < 0) return false;
  Unread();
  line.clear();
  for (;;) {
    if (position_ >= buffer_.size()) {
      Fill();
      if (buffer_.empty()) {
        ended_ = true;
        return true;
      }
    }
    // The line's bytes up to its end go in at once, not one at a time.
    const auto begin = buffer_.begin() + static_cast<std::ptrdiff_t>(position_);
    const auto stop = std::find_if(begin, buffer_.end(), [](char c) { return c == '\r' || c == '\n' || c == 26; });
    line.append(begin, stop);
    position_ = static_cast<std::size_t>(stop - buffer_.begin());
    if (stop == buffer_.end()) continue;
    ++position_;
    if (*stop == 26) {
      ended_ = true;
      return true;
    }
    if (*stop == '\r') {
      const int following = Next();
      if (following >= 0 && following != '\n') Unread();
    }
    return true;
  }
}

std::vector<std::string> ReadTextLines(std::string_view dosName, std::string_view place) {
  InputFile file(dosName, place);
  std::vector<std::string> lines;
  std::string line;
  while (file.NextLine(line)) lines.push_back(line);
  return lines;
}

std::string TextFileBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    // A line never holds its own end, nor the byte that ends a text file:
    // either would cut the file short or split a door in two for its readers.
    for (char c : line) bytes.push_back(c == 26 || c == '\r' || c == '\n' ? ' ' : c);
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace zolma
