// The text of files read by lines and the bytes of text files written. The
// host half (host/posix, host/windows) opens and reads files.
#include "files/dos_files.hpp"

#include <algorithm>

#include "text/byte_runs.hpp"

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
    atEndMark_ = true;
    return -1;
  }
  return byte;
}

std::string_view InputFile::NextBytes() {
  if (ended_) return {};
  if (position_ >= buffer_.size()) {
    Fill();
    if (buffer_.empty()) {
      ended_ = true;
      return {};
    }
  }
  std::string_view bytes = std::string_view(buffer_).substr(position_);
  position_ = buffer_.size();
  const std::size_t end = bytes.find('\x1a');
  if (end != std::string_view::npos) {
    ended_ = true;
    atEndMark_ = true;
    bytes = bytes.substr(0, end);
  }
  return bytes;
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
    const auto stop = begin + static_cast<std::ptrdiff_t>(LineRun(std::string_view(buffer_).substr(position_)));
    line.append(begin, stop);
    position_ = static_cast<std::size_t>(stop - buffer_.begin());
    if (stop == buffer_.end()) continue;
    ++position_;
    if (*stop == 26) {
      ended_ = true;
      atEndMark_ = true;
      return true;
    }
    if (*stop == '\r') {
      const int following = Next();
      if (following >= 0 && following != '\n') Unread();
    }
    return true;
  }
}

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSmall(char c) { return c >= 'a' && c <= 'z'; }

// The k-th spelling of the name without regard to case in byte order
// (capitals sort first): bit i of k, counted from the top, makes the i-th
// letter small.
void SetSpelling(std::string& spelling, const std::size_t* letters, std::size_t count, unsigned k) {
  for (std::size_t i = 0; i < count; ++i) {
    char& c = spelling[letters[i]];
    const bool small = ((k >> (count - 1 - i)) & 1u) != 0;
    if (small != IsSmall(c)) c = static_cast<char>(small ? c - 'A' + 'a' : c - 'a' + 'A');
  }
}

}  // namespace

std::unique_ptr<InputFile> InputFile::OpenOrdinaryIn(const std::string& hostFolder, std::string_view name,
                                                     std::string_view place, std::string_view shownName,
                                                     SpellingHint* hint) {
  const FolderFiles folder(hostFolder);
  return OpenOrdinaryIn(folder, name, place, shownName, hint);
}

std::unique_ptr<InputFile> InputFile::OpenOrdinaryIn(const FolderFiles& folder, std::string_view name,
                                                     std::string_view place, std::string_view shownName,
                                                     SpellingHint* hint, unsigned spellings) {
  if (!folder.Found() || name.empty() || name.find('\0') != std::string_view::npos) return nullptr;
  // Where the names do not depend on case, one open finds any spelling.
  if (!HostNamesHaveCase()) return spellings == 0 ? nullptr : OpenExactlyIn(folder, name, place, shownName);
  std::size_t letters[kMostLettersTried];
  std::size_t letterCount = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!IsLetter(name[i])) continue;
    if (letterCount < kMostLettersTried) letters[letterCount] = i;
    ++letterCount;
  }
  // Names with many letters are looked up in the folder's index, which costs
  // less than trying each of their spellings.
  if (letterCount == 0 || letterCount > kMostLettersTried) {
    std::unique_ptr<InputFile> file = OpenExactlyIn(folder, name, place, shownName);
    if (!file && letterCount > 0) {
      const std::string indexed = folder.IndexedSpelling(name);
      if (!indexed.empty() && indexed != name) file = OpenExactlyIn(folder, indexed, place, shownName);
    }
    if (file && hint != nullptr) *hint = SpellingHint{0, letterCount};
    return file;
  }
  unsigned exact = 0;
  for (std::size_t i = 0; i < letterCount; ++i) {
    if (IsSmall(name[letters[i]])) exact |= 1u << (letterCount - 1 - i);
  }
  const bool hinted = hint != nullptr && hint->letters == letterCount && hint->smallLetters != exact;
  std::string spelling(name);
  auto tryOne = [&](unsigned k) -> std::unique_ptr<InputFile> {
    if (((spellings >> k) & 1u) == 0) return nullptr;
    SetSpelling(spelling, letters, letterCount, k);
    std::unique_ptr<InputFile> file = OpenExactlyIn(folder, spelling, place, shownName);
    if (file && hint != nullptr) *hint = SpellingHint{k, letterCount};
    return file;
  };
  // The hinted spelling first; then the exact one; then the others in the
  // order in which the folder's index would choose among them. Only ordinary
  // files count: a folder or a pipe under one spelling does not hide a file
  // under another.
  if (hinted) {
    if (auto file = tryOne(hint->smallLetters)) return file;
  }
  const unsigned hintedSpelling = hinted ? hint->smallLetters : exact;
  if (auto file = tryOne(exact)) return file;
  for (unsigned k = 0; k < (1u << letterCount); ++k) {
    if (k == exact || k == hintedSpelling) continue;
    if (auto file = tryOne(k)) return file;
  }
  return nullptr;
}

std::vector<std::string> ReadTextLines(std::string_view dosName, std::string_view place) {
  InputFile file(dosName, place);
  std::vector<std::string> lines;
  std::string line;
  while (file.NextLine(line)) lines.push_back(line);
  return lines;
}

std::string_view TextBeforeEndMark(std::string_view bytes) { return bytes.substr(0, bytes.find('\x1a')); }

bool NextTextLine(std::string_view& text, std::string_view& line) {
  if (text.empty()) return false;
  const std::size_t end = LineRun(text);
  line = text.substr(0, end);
  if (end == text.size()) {
    text = {};
    return true;
  }
  std::size_t skip = end + 1;
  if (text[end] == '\r' && skip < text.size() && text[skip] == '\n') ++skip;
  text.remove_prefix(skip);
  return true;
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
