/*
 * Turns CP437 bytes into what a host can show, and Unicode characters back into bytes, through one
 * 256-entry table searched in both directions. Plain text is copied in runs where it is printable
 * ASCII; the bytes between the runs are handled singly, mostly by the glyph appenders, which
 * choose between UTF-8, the raw byte and a blank. Separate functions work out a charset from a
 * setting or from locale names passed in as strings, and thin wrappers feed them the environment.
 * No state is kept between calls, and output is appended to what the caller's string already
 * holds.
 */
#include "text/cp437.hpp"

#include "text/byte_runs.hpp"

#include <array>
#include <cstdlib>

#include "text/latin1.hpp"

namespace zolma {
namespace {

// Indexed by the byte itself, so the order of entries is the mapping. Each glyph lies below
// U+10000 and fits one char16_t. The space stands twice, at 0 and at 32, which the reverse search
// has to allow for.
constexpr std::array<char16_t, 256> kGlyphs = {
    u' ',    u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
    u' ', u'!', u'"', u'#', u'$', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'@', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'[', u'\\', u']', u'^', u'_',
    u'`', u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'{', u'|', u'}', u'~',
    u'\u2302',
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};

// Finds "utf" in either case anywhere in the name, then at most one hyphen, then '8'. In
// "en_US.UTF-8" the match starts at 6, the hyphen is at 9 and the '8' at 10. What follows the '8'
// is not looked at, so a modifier does no harm.
bool NamesUtf8(std::string_view name) {
  // "en_US.UTF-8", "C.utf8", "de_DE.utf-8@euro"
  auto lower = [&](std::size_t k) { return k < name.size() ? (name[k] | 0x20) : 0; };
  for (std::size_t i = 0; i + 3 < name.size(); ++i) {
    if (lower(i) != 'u' || lower(i + 1) != 't' || lower(i + 2) != 'f') continue;
    std::size_t k = i + 3;
    // The loop bound guarantees that name[i + 3] exists, but after a hyphen k may equal the size,
    // as in "utf-", hence the test on the next line.
    if (name[k] == '-') ++k;
    if (k < name.size() && name[k] == '8') return true;
  }
  return false;
}

// Folds A to Z only, without asking the C locale, so other bytes pass unchanged.
std::string Lower(std::string_view text) {
  std::string lower;
  for (char c : text) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower;
}

bool NamesLatin1(std::string_view name) {
  // "de_DE.ISO-8859-1", "fr_FR.iso88591@euro": the codeset between the dot
  // and the modifier, whole, so that ISO-8859-15 is not taken for it.
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1);
  // Without an '@' find gives npos, and substr then keeps the whole codeset.
  codeset = codeset.substr(0, codeset.find('@'));
  const std::string lower = Lower(codeset);
  return lower == "iso-8859-1" || lower == "iso8859-1" || lower == "iso88591" || lower == "iso_8859-1" ||
         lower == "latin1";
}

}  // namespace

char32_t Cp437Glyph(std::uint8_t byte) { return kGlyphs[byte]; }

std::optional<std::uint8_t> Cp437Byte(char32_t character) {
  // Printable ASCII maps to itself, which also settles the space as 32, not 0.
  if (character >= 32 && character < 127) return static_cast<std::uint8_t>(character);
  // Starts at 1 because byte 0 only repeats the space. U+0000 therefore has no value here, and
  // Utf8ToCp437 maps it itself before calling. Control characters such as U+000A have none either:
  // byte 10 stands for U+25D9.
  for (int byte = 1; byte < 256; ++byte) {
    if (byte >= 32 && byte < 127) continue;
    if (kGlyphs[byte] == character) return static_cast<std::uint8_t>(byte);
  }
  return std::nullopt;
}

// The length follows from the size of the value: U+2588, byte 219, becomes E2 96 88. Surrogates
// and values past U+10FFFF are not checked for, so the caller must pass a valid character.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void AppendGlyph(std::string& out, std::uint8_t byte, bool utf8) {
  if (utf8) {
    AppendUtf8(out, Cp437Glyph(byte));
  } else {
    // 255 is a no-break space, a blank glyph; terminals with an ISO 94-character
    // set drop the byte as DEL, which would shift the rest of the row.
    const bool blank = IsControlOnTheWire(byte) || byte == 255;
    out.push_back(blank ? ' ' : static_cast<char>(byte));
  }
}

// Byte 130 shows the three 8-bit outcomes: kCp437 sends it raw, kCp437Guessed sends a blank, and
// kLatin1 leaves it to AppendLatin1Glyph. A new Charset value without a case here would append
// nothing.
void AppendGlyph(std::string& out, std::uint8_t byte, Charset charset) {
  switch (charset) {
    case Charset::kUtf8:
      AppendUtf8(out, Cp437Glyph(byte));
      return;
    case Charset::kCp437:
      // The letters 128 to 159 are glyphs there, as the terminal's answer (or
      // the setting) said; C0, DEL and 255 stay blanks as on any 8-bit terminal.
      if (byte >= 128 && byte < 160) {
        out.push_back(static_cast<char>(byte));
      } else {
        AppendGlyph(out, byte, false);
      }
      return;
    case Charset::kCp437Guessed:
      AppendGlyph(out, byte, false);
      return;
    case Charset::kLatin1:
      AppendLatin1Glyph(out, byte);
      return;
  }
}

bool LocaleIsUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  for (const char* name : {lcAll, lcCtype, lang}) {
    // The first name set decides even when it says no: LC_ALL "C" with LANG "en_US.UTF-8" gives
    // false.
    if (name != nullptr && *name != '\0') return NamesUtf8(name);
  }
  return false;
}

// The whole name must match, and fewer spellings count than in a locale name: "iso88591" is
// accepted there but not here.
std::optional<Charset> CharsetOfSetting(const char* setting) {
  if (setting == nullptr) return std::nullopt;
  const std::string name = Lower(setting);
  if (name == "utf-8" || name == "utf8") return Charset::kUtf8;
  if (name == "cp437" || name == "ibm437") return Charset::kCp437;
  if (name == "latin1" || name == "iso-8859-1" || name == "iso8859-1") return Charset::kLatin1;
  return std::nullopt;
}

std::string CharsetSettingWarning(const char* setting) {
  // The null test must come first, since the next one reads through the pointer.
  if (setting == nullptr || *setting == '\0' || CharsetOfSetting(setting)) return "";
  return "ZOLMA_CHARSET \"" + std::string(setting) + "\" is not utf-8, cp437 or latin1; ignored";
}

bool EnvironmentIsUtf8() {
  return LocaleIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

Charset LocaleCharset(const char* lcAll, const char* lcCtype, const char* lang) {
  for (const char* name : {lcAll, lcCtype, lang}) {
    if (name == nullptr || *name == '\0') continue;
    if (NamesUtf8(name)) return Charset::kUtf8;
    // A name without a dot, such as "C" or "de_DE", states no codeset and ends as the guess; later
    // variables are not consulted.
    return NamesLatin1(name) ? Charset::kLatin1 : Charset::kCp437Guessed;
  }
  return Charset::kCp437Guessed;
}

Charset EnvironmentCharset() {
  return LocaleCharset(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

void AppendPlainText(std::string& out, std::string_view text, PlainBytes form, std::string_view lineEnd) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Printable ASCII is its own glyph in every look: a run of it goes out at once.
    const std::size_t end = i + PrintableAsciiRun(text.substr(i));
    out.append(text.substr(i, end - i));
    // Leaves before text[end] would be read past the end.
    if (end == text.size()) break;
    const char c = text[end];
    if (c == '\n') {
      // Tested before the other branches, which would turn the line feed into a glyph or a blank.
      // A '\r' gets no such treatment.
      out += lineEnd;
    } else if (form == PlainBytes::kCp437 && static_cast<std::uint8_t>(c) >= 128) {
      // Here 255 goes out raw too, where AppendGlyph would make it a blank.
      out += c;
    } else {
      AppendGlyph(out, static_cast<std::uint8_t>(c), form == PlainBytes::kUtf8);
    }
    // Steps over the one byte just handled, so the loop advances even when the run was empty. For
    // "ab\ncd" end is 2, i becomes 3, and the next run reaches the end.
    i = end + 1;
  }
}

}  // namespace zolma
