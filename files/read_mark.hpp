// What a program remembers of a file it read, so that before it writes the
// file anew it can tell whether another program changed it meanwhile.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "files/dos_files.hpp"

namespace zolma {

struct ReadMark {
  bool present = false;  // an ordinary file stood there and could be read
  FileIdentity identity;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  std::uint64_t hash = 0;
};

// A 64-bit hash of the bytes: FNV-1a under 32 bytes; beyond that the bytes go
// 32 at a time into four lanes of FNV steps on words, folded together before
// the last bytes.
std::uint64_t BytesHash(std::string_view bytes);

ReadMark MarkOf(const std::optional<FileContents>& contents);

// The mark of what stands under the name now.
ReadMark MarkOfFile(std::string_view dosName);

// Whether what stands there now is no longer the file read, or no longer
// holds its bytes. A rewrite of the same bytes in the same file (only its
// time changed) loses nothing of anyone and does not count.
bool ChangedSince(const ReadMark& read, const ReadMark& now);

}  // namespace zolma
