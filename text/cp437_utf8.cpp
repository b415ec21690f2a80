#include "text/cp437_utf8.hpp"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "text/cp437.hpp"

namespace zolma {
namespace {

// The character that begins at i (i moved past it), or no value for bytes
// that are not UTF-8: a stray continuation byte, a sequence cut short, an
// overlong form, a surrogate, a value past U+10FFFF.
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<std::uint8_t>(text[i]);
  int extra = 0;
  char32_t value = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (i + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;
  for (int k = 1; k <= extra; ++k) {
    const auto next = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  i += static_cast<std::size_t>(extra) + 1;
  return value;
}

std::string CodePoint(char32_t character) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
  return text;
}

}  // namespace

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    AppendUtf8(out, byte == 0 ? U'\0' : Cp437Glyph(byte));
  }
  return out;
}

Utf8ToCp437Result Utf8ToCp437(std::string_view utf8) {
  Utf8ToCp437Result result;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    const std::optional<char32_t> character = NextCharacter(utf8, i);
    if (!character) {
      char text[64];
      std::snprintf(text, sizeof text, "byte 0x%02X is not UTF-8",
                    static_cast<unsigned>(static_cast<std::uint8_t>(utf8[start])));
      result.problem = text;
      return result;
    }
    const std::optional<std::uint8_t> byte = *character == U'\0' ? std::optional<std::uint8_t>(0) : Cp437Byte(*character);
    if (!byte) {
      // A control character is named only by its number: shown, it would
      // break the line the problem stands on.
      const bool shown = *character >= 0x20 && !(*character >= 0x7F && *character < 0xA0);
      result.problem = (shown ? "\"" + std::string(utf8.substr(start, i - start)) + "\" (" + CodePoint(*character) + ")"
                              : CodePoint(*character)) +
                       " is not in code page 437";
      return result;
    }
    result.text += static_cast<char>(*byte);
  }
  return result;
}

}  // namespace zolma
