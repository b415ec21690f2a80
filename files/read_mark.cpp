#include "files/read_mark.hpp"

namespace zolma {

std::uint64_t BytesHash(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

ReadMark MarkOf(const std::optional<FileContents>& contents) {
  if (!contents) return ReadMark{};
  return ReadMark{true, contents->identity, contents->size, contents->modified, BytesHash(contents->bytes)};
}

ReadMark MarkOfFile(std::string_view dosName) { return MarkOf(ReadWholeFile(dosName)); }

bool ChangedSince(const ReadMark& read, const ReadMark& now) {
  if (read.present != now.present) return true;
  if (!read.present) return false;
  return read.identity != now.identity || read.size != now.size || read.hash != now.hash;
}

}  // namespace zolma
