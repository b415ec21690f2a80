/*
 * Turns a bulletin's bytes into terminal text in a single pass. ShowBulletin keeps two colours
 * apart, the one a code last asked for and the one last sent, and writes a colour sequence only
 * when a glyph is about to appear in a different one. ColourCodeAt recognises a code and
 * AttributeSgr spells it out; an "@" that begins no code is shown as an ordinary character.
 */
#include "bulletin/bulletin_show.hpp"

#include <cstdint>

#include "text/cp437.hpp"

namespace zolma {
namespace {

// PC colours count blue as 1 and red as 4, SGR the other way round, so bits 0 and 2 change places:
// 1 becomes 4, 6 becomes 3.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::string_view kClearCode = "@CLS@";
constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

int ColourCodeAt(std::string_view text, std::size_t at) {
  if (at + 4 > text.size() || text[at] != '@' || (text[at + 1] != 'X' && text[at + 1] != 'x')) return -1;
  const int high = HexDigit(text[at + 2]);
  const int low = HexDigit(text[at + 3]);
  if (high < 0 || low < 0) return -1;
  return high * 16 + low;
}

std::string AttributeSgr(int attribute) {
  const int foreground = attribute & 15;
  const int background = (attribute >> 4) & 7;
  std::string sgr = "\x1b[0;";
  // For 0x1E the foreground 14 gives 90 + 3 and the background 1 gives 40 + 4: "\x1b[0;93;44m".
  sgr += std::to_string(foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8]);
  sgr += ';';
  sgr += std::to_string(40 + kAnsiColour[background]);
  if ((attribute & 0x80) != 0) sgr += ";5";
  sgr += 'm';
  return sgr;
}

std::string ShowBulletin(std::string_view bytes, const ShowStyle& style) {
  const std::size_t endMark = bytes.find('\x1a');
  if (endMark != std::string_view::npos) bytes = bytes.substr(0, endMark);
  std::string out;
  out.reserve(bytes.size() * 2);
  int attribute = -1;  // the colour in force; -1 the terminal's own
  int sent = -1;       // the colour the terminal was last set to
  int column = 0;      // columns of the line shown so far
  bool open = false;   // the line holds anything, a code at least
  auto endLine = [&] {
    open = false;
    if (sent >= 0) out += kReset;
    // Forgetting what was sent makes the next line's first glyph send the colour in force again.
    sent = -1;
    out += '\n';
    column = 0;
  };
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      i += c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
      endLine();
      continue;
    }
    open = true;
    if (c == '@') {
      if (const int code = ColourCodeAt(bytes, i); code >= 0) {
        attribute = code;
        i += 4;
        continue;
      }
      if (bytes.substr(i, kClearCode.size()) == kClearCode) {
        if (style.clears) {
          if (sent >= 0) out += kReset;
          sent = -1;
          out += kClearScreen;
        }
        i += kClearCode.size();
        continue;
      }
    }
    ++i;
    // Codes are taken before this test, so one beyond the cut still colours the next line.
    if (column >= style.columns) continue;
    if (style.colour && attribute != sent) {
      out += attribute < 0 ? std::string(kReset) : AttributeSgr(attribute);
      sent = attribute;
    }
    AppendGlyph(out, static_cast<std::uint8_t>(c), style.charset);
    ++column;
  }
  if (open) endLine();
  return out;
}

}  // namespace zolma
