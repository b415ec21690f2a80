// The PC character set: each CP437 byte's glyph as a Unicode character, and
// how texts go out to a host that reads UTF-8 or takes the bytes as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zolma {

// The glyph of the byte by the standard table, the glyphs of 1 to 31 and 127
// included; byte 0 is a blank.
char32_t Cp437Glyph(std::uint8_t byte);

// The byte whose glyph is the character, or no value when the table has none.
std::optional<std::uint8_t> Cp437Byte(char32_t character);

void AppendUtf8(std::string& out, char32_t character);

// Whether a byte would be taken as a control by some terminal when sent as it
// is: C0 (below 32), DEL (127), and C1 (128 to 159), which 8-bit terminals and
// the Linux console read as ESC-sequences.
constexpr bool IsControlOnTheWire(std::uint8_t byte) {
  return byte < 32 || byte == 127 || (byte >= 128 && byte < 160);
}

// Appends what shows the byte on the host: its glyph in UTF-8, or, without
// UTF-8, the byte itself, except that a byte a terminal takes as a control
// goes out as a blank.
void AppendGlyph(std::string& out, std::uint8_t byte, bool utf8);

// The form of plain lines' bytes.
enum class PlainBytes {
  kUtf8,         // each byte's glyph in UTF-8
  kForTerminal,  // the bytes, a byte a terminal acts on as a blank (AppendGlyph)
  // The CP437 bytes as they are, C0 and DEL as blanks: for a Windows file or
  // pipe, where 128 to 159 are the board's letters, shown as such by a
  // console in its code page, and never controls.
  kCp437,
};

// Appends text printed at a console's cursor as plain lines: each byte in the
// form given, each '\n' as lineEnd (the host's own line end).
void AppendPlainText(std::string& out, std::string_view text, PlainBytes form, std::string_view lineEnd);

// The locale rule: LC_ALL, else LC_CTYPE, else LANG (the first one set and
// not empty) names UTF-8.
bool LocaleIsUtf8(const char* lcAll, const char* lcCtype, const char* lang);
bool EnvironmentIsUtf8();

// ZOLMA_CHARSET: "utf-8" (or "utf8") true, "cp437" (or "ibm437") false, in
// any case of letters; anything else, or unset, no value (the terminal is asked).
std::optional<bool> CharsetSettingIsUtf8(const char* setting);

}  // namespace zolma
