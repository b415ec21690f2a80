#include "text/latin1.hpp"

#include <array>

#include "text/cp437.hpp"

namespace zolma {
namespace {

constexpr char32_t kNoBreakSpace = 0xA0;
constexpr char32_t kBulletOperator = 0x2219;
constexpr std::uint8_t kMiddleDot = 0xB7;

// The box-drawing glyphs of CP437 (U+2500 to U+256C) as ASCII of one column
// each, so that a frame keeps its shape: the straight lines by their
// direction and weight, every corner, tee and crossing as '+'. 0 for a glyph
// outside the set; the block elements above it are not lines.
char BoxAscii(char32_t glyph) {
  switch (glyph) {
    case 0x2500: return '-';  // ─
    case 0x2550: return '=';  // ═
    case 0x2502:              // │
    case 0x2551: return '|';  // ║
    default: return glyph > 0x2500 && glyph <= 0x256C ? '+' : 0;
  }
}

std::uint8_t Shown(std::uint8_t byte) {
  if (byte == 0) return ' ';
  const char32_t glyph = Cp437Glyph(byte);
  if (byte >= 32 && byte < 127) return byte;
  if (glyph == kNoBreakSpace) return ' ';  // a blank, whatever the terminal makes of 0xA0
  if (glyph > kNoBreakSpace && glyph <= 0xFF) return static_cast<std::uint8_t>(glyph);
  if (const char box = BoxAscii(glyph)) return static_cast<std::uint8_t>(box);
  // The small dot of the PC, beside its middle dot, is the same sign.
  if (glyph == kBulletOperator) return kMiddleDot;
  return '?';
}

const std::array<std::uint8_t, 256> kShown = [] {
  std::array<std::uint8_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = Shown(static_cast<std::uint8_t>(byte));
  return table;
}();

}  // namespace

std::uint8_t Latin1ForCp437(std::uint8_t byte) { return kShown[byte]; }

void AppendLatin1Glyph(std::string& out, std::uint8_t byte) { out.push_back(static_cast<char>(kShown[byte])); }

std::optional<std::uint8_t> Cp437ForLatin1(std::uint8_t byte) {
  if (byte < 128) return byte;
  if (byte < 0xA0) return std::nullopt;
  const std::optional<std::uint8_t> pc = Cp437Byte(byte);
  // ¶ and § are glyphs of CP437 control bytes, and a key types no control.
  if (!pc || *pc < 32) return std::nullopt;
  return pc;
}

}  // namespace zolma
