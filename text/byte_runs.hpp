// How far a run of bytes of one kind goes, eight bytes at a time: the long
// texts of a large board (its catalogue lines, the bulletin's door names,
// the lines printed) are tested a word at a time, not a byte at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zolma {

namespace byte_runs {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ull;

inline std::uint64_t Word(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Non-zero when some byte of the word is zero.
constexpr std::uint64_t HasZero(std::uint64_t word) { return (word - kOnes) & ~word & kHighs; }
// Non-zero when some byte equals the byte given.
constexpr std::uint64_t Has(std::uint64_t word, unsigned char byte) { return HasZero(word ^ (kOnes * byte)); }
// Non-zero when some byte is below the bound (at most 128).
constexpr std::uint64_t HasBelow(std::uint64_t word, unsigned char bound) {
  return (word - kOnes * bound) & ~word & kHighs;
}

// The length of the text's first run of bytes for which whole(word) is zero
// over whole words and one(byte) is false over the rest.
template <typename Whole, typename One>
std::size_t RunOf(std::string_view text, Whole whole, One one) {
  std::size_t i = 0;
  while (i + sizeof(std::uint64_t) <= text.size() && whole(Word(text.data() + i)) == 0) i += sizeof(std::uint64_t);
  while (i < text.size() && !one(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

}  // namespace byte_runs

// The length of the run of printable ASCII (32 to 126) that the text begins with.
inline std::size_t PrintableAsciiRun(std::string_view text) {
  using namespace byte_runs;
  return RunOf(
      text, [](std::uint64_t w) { return HasBelow(w, ' ') | (w & kHighs) | Has(w, 127); },
      [](unsigned char c) { return c < ' ' || c > '~'; });
}

// The length of the run without control bytes (0 to 31, 127) that the text begins with.
inline std::size_t ControlFreeRun(std::string_view text) {
  using namespace byte_runs;
  return RunOf(
      text, [](std::uint64_t w) { return HasBelow(w, ' ') | Has(w, 127); },
      [](unsigned char c) { return c < ' ' || c == 127; });
}

// The length of the run without CR, LF or the text file's end byte (26).
inline std::size_t LineRun(std::string_view text) {
  using namespace byte_runs;
  return RunOf(
      text, [](std::uint64_t w) { return Has(w, '\r') | Has(w, '\n') | Has(w, 26); },
      [](unsigned char c) { return c == '\r' || c == '\n' || c == 26; });
}

}  // namespace zolma
