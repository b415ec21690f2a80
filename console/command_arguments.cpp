/*
 * Splits a UTF-16 command line into words and returns each as CP437 bytes. One index moves through
 * the line once: the program's name goes first under simpler quote rules, then a loop takes the
 * other words, where backslashes and doubled quotes count. A word is converted only when whole, so
 * both halves of a surrogate pair are there to be joined.
 */
#include "console/command_arguments.hpp"

#include <optional>

#include "text/cp437.hpp"

namespace zolma {
namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kBackslash = u'\\';
constexpr char kUnknown = '?';

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The UTF-16 text as CP437 bytes.
std::string Cp437Of(std::u16string_view wide) {
  std::string out;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 128) {
      out += static_cast<char>(c);
    } else if (const std::optional<std::uint8_t> byte = Cp437Byte(c); byte && *byte >= 128) {
      out += static_cast<char>(*byte);
    } else {
      // The PC's glyphs of control bytes name no control; a lone surrogate no character.
      out += kUnknown;
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> ArgumentsOfWindowsCommandLine(std::u16string_view line) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  // The program's name: a path, which holds no quote and may end in a backslash.
  std::u16string word;
  bool quoted = false;
  for (; i < line.size() && (quoted || !IsBlank(line[i])); ++i) {
    if (line[i] == kQuote) {
      quoted = !quoted;
    } else {
      word += line[i];
    }
  }
  // Pushed even for an empty line, so the result has at least one element.
  arguments.push_back(Cp437Of(word));

  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    word.clear();
    quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      if (line[i] == kBackslash) {
        std::size_t backslashes = 0;
        while (i < line.size() && line[i] == kBackslash) {
          ++backslashes;
          ++i;
        }
        if (i < line.size() && line[i] == kQuote) {
          // Three backslashes and a quote give one backslash and a kept quote; after two, the
          // quote stays at i and the next pass toggles quoted.
          word.append(backslashes / 2, kBackslash);
          if (backslashes % 2 == 1) {
            word += kQuote;
            ++i;
          }
        } else {
          word.append(backslashes, kBackslash);
        }
      } else if (line[i] == kQuote) {
        // Inside quotes a""b gives a"b; outside, "" opens and closes, so alone it makes an empty
        // argument.
        if (quoted && i + 1 < line.size() && line[i + 1] == kQuote) {
          word += kQuote;
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        word += line[i++];
      }
    }
    arguments.push_back(Cp437Of(word));
  }
  return arguments;
}

}  // namespace zolma
