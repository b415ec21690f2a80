// The text of files read by lines and the bytes of text files written. The
// host half (host/posix, host/windows) opens and reads files.
#include "files/dos_files.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "text/byte_runs.hpp"

namespace zolma {

namespace {

// A read takes this much at most: a usage file fits in one, and a catalogue
// of thousands of doors goes in a few dozen.
constexpr std::size_t kReadChunk = 64 * 1024;

// LineRun of the text, found with the C library's search for a byte, which
// takes a catalogue line of 80 characters in a few steps: the first LF of a
// window, then a CR before it, then (where the text may hold one) a byte 26
// before that. A window without any of them is followed by LineRun, so that
// a long file without LFs is never searched to its end line after line.
std::size_t LineEndIn(std::string_view text, bool mayHoldMark) {
  constexpr std::size_t kWindow = 512;
  const std::size_t window = std::min(text.size(), kWindow);
  auto before = [&](char byte, std::size_t limit) {
    const void* found = std::memchr(text.data(), byte, limit);
    return found == nullptr ? limit : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
  };
  std::size_t end = before('\r', before('\n', window));
  if (mayHoldMark) end = before('\x1a', end);
  if (end < window || window == text.size()) return end;
  return window + LineRun(text.substr(window));
}

}  // namespace

InputFile::InputFile(std::string_view place) : place_(place) {}

InputFile::~InputFile() { Close(); }

void InputFile::Restart() {
  identity_ = FileIdentity{};
  size_ = 0;
  mark_ = 0;
  position_ = 0;
  filled_ = false;
  ended_ = false;
  atEndMark_ = false;
}

void InputFile::Fill() {
  if (room_ < kReadChunk) {
    buffer_ = std::make_unique_for_overwrite<char[]>(kReadChunk);
    room_ = kReadChunk;
  }
  filled_ = true;
  size_ = 0;
  position_ = 0;
  size_ = ReadSome(buffer_.get(), kReadChunk);
  // The file's end byte is looked for once a read, not once a line.
  const void* mark = std::memchr(buffer_.get(), 26, size_);
  mark_ = mark == nullptr ? size_ : static_cast<std::size_t>(static_cast<const char*>(mark) - buffer_.get());
}

int InputFile::Next() {
  if (ended_) return -1;
  if (position_ >= size_) {
    Fill();
    if (size_ == 0) {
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
  if (position_ >= size_) {
    Fill();
    if (size_ == 0) {
      ended_ = true;
      return {};
    }
  }
  // Up to the file's end byte, when this read holds it (the bytes before a
  // byte that Next took are past it already).
  const std::size_t end = std::max(position_, mark_);
  const std::string_view bytes = Buffered().substr(position_, end - position_);
  position_ = size_;
  if (end < size_) {
    ended_ = true;
    atEndMark_ = true;
  }
  return bytes;
}

bool InputFile::NextLine(std::string& line) {
  // Whether a line begins here: a byte that is not the file's end.
  if (ended_) return false;
  if (position_ >= size_) {
    Fill();
    if (size_ == 0) {
      ended_ = true;
      return false;
    }
  }
  if (buffer_[position_] == 26) {
    ++position_;
    ended_ = true;
    atEndMark_ = true;
    return false;
  }
  line.clear();
  for (;;) {
    if (position_ >= size_) {
      Fill();
      if (size_ == 0) {
        ended_ = true;
        return true;
      }
    }
    // The line's bytes up to its end go in at once, not one at a time.
    const std::string_view rest = Buffered().substr(position_, std::max(position_, mark_) - position_);
    const std::size_t run = LineEndIn(rest, false);
    line.append(rest.data(), run);
    position_ += run;
    if (position_ == size_) continue;
    const char stop = buffer_[position_];
    ++position_;
    if (stop == 26) {
      ended_ = true;
      atEndMark_ = true;
      return true;
    }
    if (stop == '\r') {
      // The LF of a CR LF, most often in the same read.
      if (position_ < size_) {
        // As Next would take it: an LF goes with the CR, a byte 26 ends the file.
        const char following = buffer_[position_];
        if (following == '\n' || following == 26) ++position_;
        if (following == 26) {
          ended_ = true;
          atEndMark_ = true;
        }
      } else {
        const int following = Next();
        if (following >= 0 && following != '\n') Unread();
      }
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
void SetSpelling(char* spelling, const std::size_t* letters, std::size_t count, unsigned k) {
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
  auto file = std::make_unique<InputFile>(place);
  if (!file->OpenIn(folder, name, shownName, hint, spellings)) return nullptr;
  return file;
}

std::unique_ptr<InputFile> InputFile::OpenExactlyIn(const FolderFiles& folder, std::string_view spelling,
                                                    std::string_view place, std::string_view shownName) {
  auto file = std::make_unique<InputFile>(place);
  if (!file->OpenExactly(folder, spelling, shownName)) return nullptr;
  return file;
}

bool InputFile::OpenExactly(const FolderFiles& folder, std::string_view spelling, std::string_view shownName) {
  Close();
  Restart();
  name_.assign(shownName);
  if (!folder.Found() || spelling.empty() || spelling.find('\0') != std::string_view::npos) return false;
  return OpenDescriptor(folder, spelling);
}

bool InputFile::OpenIn(const FolderFiles& folder, std::string_view name, std::string_view shownName,
                       SpellingHint* hint, unsigned spellings) {
  // The file held before is let go, and the name the failures report is set
  // once for all the spellings tried.
  Close();
  Restart();
  name_.assign(shownName);
  if (!folder.Found() || name.empty() || name.find('\0') != std::string_view::npos) return false;
  // Where the names do not depend on case, one open finds any spelling.
  if (!HostNamesHaveCase()) return spellings != 0 && OpenDescriptor(folder, name);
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
    bool found = OpenDescriptor(folder, name);
    if (!found && letterCount > 0) {
      const std::string indexed = folder.IndexedSpelling(name);
      if (!indexed.empty() && indexed != name) found = OpenDescriptor(folder, indexed);
    }
    if (found && hint != nullptr) *hint = SpellingHint{0, letterCount};
    return found;
  }
  unsigned exact = 0;
  for (std::size_t i = 0; i < letterCount; ++i) {
    if (IsSmall(name[letters[i]])) exact |= 1u << (letterCount - 1 - i);
  }
  const bool hinted = hint != nullptr && hint->letters == letterCount && hint->smallLetters != exact;
  // The spellings are made in place, without an allocation for a short name.
  char shortSpelling[64];
  std::string longSpelling;
  char* spelling = shortSpelling;
  if (name.size() <= sizeof shortSpelling) {
    name.copy(shortSpelling, name.size());
  } else {
    longSpelling.assign(name);
    spelling = longSpelling.data();
  }
  auto tryOne = [&](unsigned k) {
    if (((spellings >> k) & 1u) == 0) return false;
    SetSpelling(spelling, letters, letterCount, k);
    const bool found = OpenDescriptor(folder, std::string_view(spelling, name.size()));
    if (found && hint != nullptr) *hint = SpellingHint{k, letterCount};
    return found;
  };
  // The hinted spelling first; then the exact one; then the others in the
  // order in which the folder's index would choose among them. Only ordinary
  // files count: a folder or a pipe under one spelling does not hide a file
  // under another.
  if (hinted && tryOne(hint->smallLetters)) return true;
  const unsigned hintedSpelling = hinted ? hint->smallLetters : exact;
  if (tryOne(exact)) return true;
  for (unsigned k = 0; k < (1u << letterCount); ++k) {
    if (k == exact || k == hintedSpelling) continue;
    if (tryOne(k)) return true;
  }
  return false;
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
  const std::size_t end = LineEndIn(text, true);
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
