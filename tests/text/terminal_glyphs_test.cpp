/*
 * Checks the code page table in both directions, then the bytes a glyph becomes on output, then
 * the two rules that decide whether output is UTF-8. The table tests walk the byte range against a
 * chart and back through the reverse lookup. The others run rows of inputs and expected answers
 * through one function, passing the locale names as arguments so that the real environment plays
 * no part.
 */
#include <gtest/gtest.h>

#include <optional>

#include <string>

#include "support/cp437_chart.hpp"
#include "text/cp437.hpp"

namespace zolma {
namespace {

TEST(Cp437, EveryByteShowsTheGlyphOfTheChart) {
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(std::uint32_t(Cp437Glyph(static_cast<std::uint8_t>(byte))),
              std::uint32_t(testing::ChartGlyph(static_cast<std::uint8_t>(byte))))
        << "byte " << byte;
  }
}

TEST(Cp437, EveryGlyphLeadsBackToItsByte) {
  // Byte 0 is left out because it shares the blank glyph with byte 32: the way back from a blank
  // gives 32, never 0.
  for (int byte = 1; byte < 256; ++byte) {
    EXPECT_EQ(Cp437Byte(Cp437Glyph(static_cast<std::uint8_t>(byte))), byte) << byte;
  }
  EXPECT_FALSE(Cp437Byte(U'\u20AC').has_value());  // the euro sign came after the PC
  EXPECT_FALSE(Cp437Byte(0).has_value());
}

TEST(Cp437, WhatGoesOnTheWire) {
  struct Case {
    std::uint8_t byte;
    bool utf8;
    std::string sent;
  };
  // Without UTF-8 the rows sit at the edges of the blanked ranges: 0x80 and 0x9B become blanks,
  // while 0xA0, the first byte past them, goes out unchanged.
  const Case cases[] = {
      {0, true, " "},           {0, false, " "},      {1, true, "\xe2\x98\xba"},
      {1, false, " "},          {27, false, " "},     {127, false, " "},
      {127, true, "\xe2\x8c\x82"}, {0x9B, false, " "}, {0x9B, true, "\xc2\xa2"},
      {0x80, false, " "},       {0xA0, false, "\xa0"}, {0xC9, false, "\xc9"},
      {0xFF, false, " "},       {'x', false, "x"},    {0xC9, true, "\xe2\x95\x94"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendGlyph(out, c.byte, c.utf8);
    EXPECT_EQ(out, c.sent) << int(c.byte) << " utf8 " << c.utf8;
  }
}

TEST(Cp437, LocaleRule) {
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool utf8;
  };
  // The first name that is set and not empty decides alone, so "C" in the first place beats a
  // UTF-8 name in the last. "UTF-16" fails because an 8 must follow the hyphen.
  const Case cases[] = {
      {nullptr, nullptr, "en_US.UTF-8", true},
      {nullptr, nullptr, "C.utf8", true},
      {nullptr, nullptr, "de_DE.utf-8@euro", true},
      {nullptr, nullptr, "C", false},
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "en_US.ISO-8859-1", false},
      {"C", nullptr, "en_US.UTF-8", false},
      {"", "C.UTF-8", "C", true},
      {nullptr, "POSIX", "en_US.UTF-8", false},
      {"", "", "C.UTF-8", true},
      {nullptr, nullptr, "utf", false},
      {nullptr, nullptr, "UTF-16", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocaleIsUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(CharsetSetting, NamesOneOfTwoSetsOrLeavesItToTheTerminal) {
  struct Case {
    const char* setting;
    std::optional<bool> utf8;
  };
  // The whole setting must match, which is why "utf-8 " with its trailing blank yields no value.
  const Case cases[] = {
      {"utf-8", true},   {"UTF-8", true},         {"utf8", true},          {"cp437", false},
      {"CP437", false},  {"IBM437", false},       {nullptr, std::nullopt}, {"", std::nullopt},
      {"latin1", std::nullopt}, {"utf-8 ", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharsetSettingIsUtf8(c.setting), c.utf8) << (c.setting ? c.setting : "unset");
  }
}

}  // namespace
}  // namespace zolma
