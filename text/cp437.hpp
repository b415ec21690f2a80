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

// What a terminal shows for the bytes it is sent, and so how a text's CP437
// bytes go out to it.
enum class Charset {
  kUtf8,   // each byte's glyph in UTF-8
  kCp437,  // a PC-font terminal: the bytes as they are, 128 to 159 its letters
  // CP437 taken from the locale, the terminal never having said what it
  // shows: an unknown 8-bit terminal may take 128 to 159 as controls, so they
  // go out as blanks.
  kCp437Guessed,
  kLatin1,  // an 8-bit ISO 8859-1 terminal: through Latin1ForCp437
};

// Appends what shows the byte on a terminal of that charset. Never a byte
// the terminal takes as a control: C0 and DEL go out as blanks everywhere,
// 128 to 159 as they are only to a PC-font terminal.
void AppendGlyph(std::string& out, std::uint8_t byte, Charset charset);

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
// The charset the locale names: UTF-8, ISO 8859-1 (its codeset "ISO-8859-1",
// "iso88591" and the like), else CP437, guessed.
Charset LocaleCharset(const char* lcAll, const char* lcCtype, const char* lang);
Charset EnvironmentCharset();

// ZOLMA_CHARSET, in any case of letters: "utf-8" (or "utf8"), "cp437" (or
// "ibm437"), "latin1" (or "iso-8859-1", "iso8859-1"); unset or empty no
// value (the terminal is asked), and so is a name not known.
std::optional<Charset> CharsetOfSetting(const char* setting);
// A ZOLMA_CHARSET that is set and names no charset: the warning for
// standard error (after the program's name and ": "); empty otherwise.
std::string CharsetSettingWarning(const char* setting);

}  // namespace zolma
