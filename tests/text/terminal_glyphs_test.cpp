/*
 * Checks what a terminal is sent for a CP437 byte and how its character set is chosen. The glyph
 * table is compared with a separate chart and with its own reverse look-up. The set comes either
 * from a setting, which may name none, or from the locale variables, with a guessed CP437 when
 * they name neither UTF-8 nor Latin-1. AppendGlyph then turns a byte into output for that set,
 * with a blank wherever the terminal would act on it.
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
  // Byte 0 is left out, since the reverse look-up gives no value for code point 0, as the last
  // line of the test checks.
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
  // Without UTF-8 the bytes 128 to 159 would act as C1 controls, so 0x9B goes out as a blank,
  // while 0xA0 and 0xC9 go out as they are. With UTF-8 even 127 shows its glyph; only byte 0 is
  // blank in both forms.
  const Case cases[] = {
      {0, true, " "},           {0, false, " "},      {1, true, "\xe2\x98\xba"},
      {1, false, " "},          {27, false, " "},     {127, false, " "},
      {127, true, "\xe2\x8c\x82"}, {0x9B, false, " "}, {0x9B, true, "\xc2\xa2"},
      {0x80, false, " "},       {0xA0, false, "\xa0"}, {0xC9, false, "\xc9"},
      {0xFF, false, " "},       {'x', false, "x"},    {0xC9, true, "\xe2\x95\x94"},
  };
  for (const Case& c : cases) {
    // AppendGlyph adds to what is there, so each case starts with an empty string.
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
  // The first variable that is set and not empty decides alone: LC_ALL, then LC_CTYPE, then LANG.
  // "C" in LC_ALL therefore beats a UTF-8 LANG, while "" is passed over. The set is the part
  // behind the point, without regard to case, hyphen or a modifier such as @euro.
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

TEST(CharsetSetting, NamesOneOfThreeSetsOrLeavesItToTheTerminal) {
  struct Case {
    const char* setting;
    std::optional<Charset> charset;
    bool warned;
  };
  constexpr Charset kUtf8 = Charset::kUtf8, kCp437 = Charset::kCp437, kLatin1 = Charset::kLatin1;
  // Case does not matter, but the name must match as a whole: a trailing blank or a neighbouring
  // set such as iso-8859-15 gives no charset and a warning. Unset and empty give no charset and no
  // warning.
  const Case cases[] = {
      {"utf-8", kUtf8, false},          {"UTF-8", kUtf8, false},         {"utf8", kUtf8, false},
      {"cp437", kCp437, false},         {"CP437", kCp437, false},        {"IBM437", kCp437, false},
      {"latin1", kLatin1, false},       {"ISO-8859-1", kLatin1, false},  {"iso8859-1", kLatin1, false},
      {nullptr, std::nullopt, false},   {"", std::nullopt, false},       {"latin2", std::nullopt, true},
      {"utf-8 ", std::nullopt, true},   {"iso-8859-15", std::nullopt, true},
  };
  for (const Case& c : cases) {
    const char* shown = c.setting ? c.setting : "unset";
    EXPECT_EQ(CharsetOfSetting(c.setting), c.charset) << shown;
    const std::string warning = CharsetSettingWarning(c.setting);
    EXPECT_EQ(!warning.empty(), c.warned) << shown;
    // The expected message is built from the setting, which must not be null; the rows marked as
    // warned all have one.
    if (c.warned) {
      EXPECT_EQ(warning, "ZOLMA_CHARSET \"" + std::string(c.setting) + "\" is not utf-8, cp437 or latin1; ignored");
    }
  }
}

TEST(CharsetSetting, TheLocaleNamesUtf8Latin1OrNeither) {
  struct Case {
    const char* lang;
    Charset charset;
  };
  // ISO-8859-15 differs from Latin-1 and so falls back to the guess, as does "latin1" alone, which
  // has no point with a set behind it.
  const Case cases[] = {
      {"en_US.UTF-8", Charset::kUtf8},          {"de_DE.ISO-8859-1", Charset::kLatin1},
      {"fr_FR.iso88591@euro", Charset::kLatin1}, {"de_DE.ISO-8859-15", Charset::kCp437Guessed},
      {"en_US", Charset::kCp437Guessed},         {"C", Charset::kCp437Guessed},
      {nullptr, Charset::kCp437Guessed},         {"latin1", Charset::kCp437Guessed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocaleCharset(nullptr, nullptr, c.lang), c.charset) << (c.lang ? c.lang : "unset");
  }
  EXPECT_EQ(LocaleCharset("C.UTF-8", nullptr, "de_DE.ISO-8859-1"), Charset::kUtf8) << "LC_ALL first";
}

TEST(TerminalGlyphs, EachCharsetSendsNoByteItsTerminalTakesAsAControl) {
  struct Case {
    Charset charset;
    std::uint8_t byte;
    std::string sent;
  };
  // A CP437 named by the setting gets 0x82 as it is, for such a terminal draws a letter there. The
  // guessed one gets a blank, as the terminal may really take 128 to 159 as controls. 0xCD lies
  // above that range and goes out in both.
  const Case cases[] = {
      {Charset::kCp437, 0x82, "\x82"},          {Charset::kCp437, 0x9A, "\x9A"},
      {Charset::kCp437, 0xCD, "\xCD"},          {Charset::kCp437, 0x1B, " "},
      {Charset::kCp437, 0x7F, " "},              {Charset::kCp437, 0xFF, " "},
      {Charset::kCp437Guessed, 0x82, " "},       {Charset::kCp437Guessed, 0xCD, "\xCD"},
      {Charset::kLatin1, 0x82, "\xE9"},          {Charset::kLatin1, 0xCD, "="},
      {Charset::kLatin1, 0x9A, "\xDC"},          {Charset::kUtf8, 0x82, "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendGlyph(out, c.byte, c.charset);
    EXPECT_EQ(out, c.sent) << int(c.byte) << " charset " << static_cast<int>(c.charset);
  }
}

}  // namespace
}  // namespace zolma
