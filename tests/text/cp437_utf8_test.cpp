/*
 * Converts CP437 text to UTF-8 and back and compares both directions: first a string of all 256
 * byte values, then a table of chosen glyphs, then texts that must be refused. Utf8ToCp437 reports
 * through its result, where an empty problem means success and a filled one carries the exact
 * message. The tests share no state.
 */
#include "text/cp437_utf8.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/cp437.hpp"

namespace zolma {
namespace {

TEST(Cp437Utf8, EveryByteComesBackAsItWas) {
  std::string all;
  // The counter is an int because an 8-bit one would wrap before it reached 256 and the loop would
  // not end.
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  const std::string utf8 = Cp437ToUtf8(all);
  const Utf8ToCp437Result back = Utf8ToCp437(utf8);
  EXPECT_EQ(back.problem, "");
  EXPECT_EQ(back.text, all);
}

TEST(Cp437Utf8, GlyphsOfTheTable) {
  struct Case {
    std::string cp437;
    std::string utf8;
  };
  // Each row is checked both ways, so a glyph has to lead back to the very byte it came from.
  // Bytes 10, 13 and 26 are glyphs here, not line ends or an end of file.
  const Case cases[] = {
      {"abc", "abc"},
      {std::string(1, '\0'), std::string(1, '\0')},  // not a blank: byte 32 is the blank
      {"\x01", "\xE2\x98\xBA"},                      // smiling face
      {"\x0A\x0D\x1A", "\xE2\x97\x99\xE2\x99\xAA\xE2\x86\x92"},
      {"\x7F", "\xE2\x8C\x82"},
      {"\x81\xE1", "\xC3\xBC\xC3\x9F"},
      {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
      {"\xFF", "\xC2\xA0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(c.cp437), c.utf8);
    EXPECT_EQ(Utf8ToCp437(c.utf8).text, c.cp437);
  }
}

TEST(Cp437Utf8, TextThatIsNotUtf8OrNotInTheTable) {
  struct Case {
    std::string utf8;
    std::string problem;
  };
  // A broken sequence is reported by its first byte: E2 95, cut short, gives 0xE2 and not the
  // place where the text ran out.
  const Case cases[] = {
      {"a\x80", "byte 0x80 is not UTF-8"},                       // a continuation byte alone
      {"\xC3", "byte 0xC3 is not UTF-8"},                        // cut short
      {"\xE2\x95", "byte 0xE2 is not UTF-8"},
      {"\xC0\xA0", "byte 0xC0 is not UTF-8"},                    // an overlong blank
      {"\xED\xA0\x80", "byte 0xED is not UTF-8"},                // a surrogate
      {"\xF4\x90\x80\x80", "byte 0xF4 is not UTF-8"},            // past U+10FFFF
      {"\xFF", "byte 0xFF is not UTF-8"},
      {"Caf\xC3\xA9 \xE2\x82\xAC", "\"\xE2\x82\xAC\" (U+20AC) is not in code page 437"},
      {"\xC3\x80", "\"\xC3\x80\" (U+00C0) is not in code page 437"},
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\" (U+1F600) is not in code page 437"},
      {"tab\there", "U+0009 is not in code page 437"},           // named, never shown
      {"line\nend", "U+000A is not in code page 437"},
      {"\x7F", "U+007F is not in code page 437"},
      {"\xC2\x85", "U+0085 is not in code page 437"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8).problem, c.problem) << c.utf8;
}

}  // namespace
}  // namespace zolma
