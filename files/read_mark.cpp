#include "files/read_mark.hpp"

#include <cstddef>
#include <cstring>

namespace zolma {

namespace {

constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;
constexpr std::size_t kLanes = 4;
constexpr std::size_t kBlock = kLanes * sizeof(std::uint64_t);

// One FNV step on a whole word, with the high bits folded down so that they
// reach the low ones of later steps too.
std::uint64_t MixWord(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * kPrime;
  return hash ^ (hash >> 32);
}

}  // namespace

std::uint64_t BytesHash(std::string_view bytes) {
  // A catalogue is hashed whole at every start: byte by byte, each step
  // waits on the one before, so the long part goes in four independent
  // lanes of words.
  std::uint64_t hash = kOffsetBasis;
  const std::size_t blocks = bytes.size() / kBlock;
  if (blocks > 0) {
    std::uint64_t lanes[kLanes] = {kOffsetBasis, kOffsetBasis ^ 1, kOffsetBasis ^ 2, kOffsetBasis ^ 3};
    for (std::size_t block = 0; block < blocks; ++block) {
      std::uint64_t words[kLanes];
      std::memcpy(words, bytes.data() + block * kBlock, kBlock);
      for (std::size_t lane = 0; lane < kLanes; ++lane) lanes[lane] = MixWord(lanes[lane], words[lane]);
    }
    for (const std::uint64_t lane : lanes) hash = MixWord(hash, lane);
    bytes.remove_prefix(blocks * kBlock);
  }
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= kPrime;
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
