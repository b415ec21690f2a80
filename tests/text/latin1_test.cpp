/*
 * Checks how CP437 bytes are shown on a Latin-1 terminal and how bytes typed there are turned into
 * CP437. Latin1ForCp437 gives one Latin-1 byte for each of the 256, with a look-alike or a
 * question mark where the set lacks the glyph, and AppendLatin1Glyph adds that byte to a string.
 * Cp437ForLatin1 goes the other way and may give no value. The last test joins the two, so that a
 * typed letter drawn back looks the same.
 */
#include "text/latin1.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/cp437.hpp"

namespace zolma {
namespace {

TEST(Latin1ForCp437, EveryByteOfTheUpperHalf) {
  struct Row {
    int first;
    std::string shown;  // what the sixteen bytes from first show as
  };
  const Row rows[] = {
      {0x80, "\xC7\xFC\xE9\xE2\xE4\xE0\xE5\xE7\xEA\xEB\xE8\xEF\xEE\xEC\xC4\xC5"},  // ÇüéâäàåçêëèïîìÄÅ
      {0x90, "\xC9\xE6\xC6\xF4\xF6\xF2\xFB\xF9\xFF\xD6\xDC\xA2\xA3\xA5??"},        // ÉæÆôöòûùÿÖÜ¢£¥₧ƒ
      {0xA0, "\xE1\xED\xF3\xFA\xF1\xD1\xAA\xBA\xBF?\xAC\xBD\xBC\xA1\xAB\xBB"},     // áíóúñÑªº¿⌐¬½¼¡«»
      {0xB0, "???|++++++|+++++"},                                                  // ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
      {0xC0, "++++-++++++++=++"},                                                  // └┴┬├─┼╞╟╚╔╩╦╠═╬╧
      {0xD0, "+++++++++++?????"},                                                  // ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
      {0xE0, "?\xDF????\xB5?????????"},                                             // αßΓπΣσµτΦΘΩδ∞φε∩
      {0xF0, "?\xB1????\xF7?\xB0\xB7\xB7??\xB2? "},                                 // ≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ and the no-break space
  };
  for (const Row& row : rows) {
    // The loop below indexes sixteen characters, so a mistyped row must stop here.
    ASSERT_EQ(row.shown.size(), 16u) << std::hex << row.first;
    for (int k = 0; k < 16; ++k) {
      const int byte = row.first + k;
      // char may be signed, so the expected byte is first made unsigned: 0xC7 would otherwise
      // compare as -57. The outer int makes a failure print numbers instead of raw characters.
      EXPECT_EQ(int(Latin1ForCp437(static_cast<std::uint8_t>(byte))), int(static_cast<std::uint8_t>(row.shown[k])))
          << "byte 0x" << std::hex << byte;
    }
  }
}

TEST(Latin1ForCp437, TheLowerHalf) {
  struct Case {
    std::uint8_t byte;
    std::uint8_t shown;
  };
  // Byte 0 shows as a blank. The other control values become a question mark, except 0x14 and
  // 0x15, whose glyphs Latin-1 has.
  const Case cases[] = {
      {0, ' '},    {1, '?'},  {2, '?'},    {7, '?'},    {8, '?'},    {10, '?'}, {13, '?'}, {0x14, 0xB6},  // ¶
      {0x15, 0xA7},  // §
      {27, '?'},   {31, '?'}, {' ', ' '},  {'A', 'A'},  {'z', 'z'},  {'~', '~'}, {'?', '?'}, {127, '?'},  // ⌂
  };
  for (const Case& c : cases) EXPECT_EQ(int(Latin1ForCp437(c.byte)), int(c.shown)) << "byte " << int(c.byte);
  for (int byte = 32; byte < 127; ++byte) EXPECT_EQ(int(Latin1ForCp437(static_cast<std::uint8_t>(byte))), byte);
}

TEST(Latin1ForCp437, NothingItSendsIsAControl) {
  for (int byte = 0; byte < 256; ++byte) {
    std::string out;
    AppendLatin1Glyph(out, static_cast<std::uint8_t>(byte));
    ASSERT_EQ(out.size(), 1u) << byte;  // one byte, one column: rows stay aligned
    EXPECT_FALSE(IsControlOnTheWire(static_cast<std::uint8_t>(out[0]))) << "byte " << byte;
    // The appending function and the table have to agree, so the other tests may use either.
    EXPECT_EQ(static_cast<std::uint8_t>(out[0]), Latin1ForCp437(static_cast<std::uint8_t>(byte)));
  }
}

TEST(Latin1ForCp437, FramesKeepTheirLinesAndCorners) {
  struct Case {
    std::string cp437;
    std::string shown;
  };
  // Single horizontal lines become "-", double ones "=", both kinds of vertical line "|", and
  // corners and joints "+". As one byte gives one byte, the frame keeps its width.
  const Case cases[] = {
      {"\xDA\xC4\xC4\xBF", "+--+"},  // ┌──┐
      {"\xB3  \xB3", "|  |"},        // │  │
      {"\xC0\xC4\xC4\xD9", "+--+"},  // └──┘
      {"\xC9\xCD\xCD\xBB", "+==+"},  // ╔══╗
      {"\xBA  \xBA", "|  |"},        // ║  ║
      {"\xC8\xCD\xCD\xBC", "+==+"},  // ╚══╝
      {"\xD6\xC4\xB7", "+-+"},       // ╓─╖
      {"\xD5\xCD\xB8", "+=+"},       // ╒═╕
      {"\xC3\xC5\xB4\xCC\xCE\xB9", "++++++"},
      {"\xC9\xCD[Caf\x82 M\x81ller]\xCD\xBB", "+=[Caf\xE9 M\xFCller]=+"},
  };
  for (const Case& c : cases) {
    std::string out;
    for (char byte : c.cp437) AppendLatin1Glyph(out, static_cast<std::uint8_t>(byte));
    EXPECT_EQ(out, c.shown) << c.shown;
  }
}

TEST(Cp437ForLatin1, TypedLettersAreTheCp437LettersTheyAre) {
  struct Case {
    std::uint8_t typed;
    std::uint8_t pc;
  };
  // Where two CP437 bytes look alike the way back picks one: 0xF9 and 0xFA both show as 0xB7, and
  // 0xB7 typed gives 0xFA. Plain letters and the keys 13, 27 and 127 pass unchanged.
  const Case cases[] = {
      {0xA0, 0xFF}, {0xA1, 0xAD}, {0xA2, 0x9B}, {0xA3, 0x9C}, {0xA5, 0x9D}, {0xAA, 0xA6}, {0xAB, 0xAE},
      {0xAC, 0xAA}, {0xB0, 0xF8}, {0xB1, 0xF1}, {0xB2, 0xFD}, {0xB5, 0xE6}, {0xB7, 0xFA}, {0xBA, 0xA7},
      {0xBB, 0xAF}, {0xBC, 0xAC}, {0xBD, 0xAB}, {0xBF, 0xA8}, {0xC4, 0x8E}, {0xC5, 0x8F}, {0xC6, 0x92},
      {0xC7, 0x80}, {0xC9, 0x90}, {0xD1, 0xA5}, {0xD6, 0x99}, {0xDC, 0x9A}, {0xDF, 0xE1}, {0xE0, 0x85},
      {0xE1, 0xA0}, {0xE2, 0x83}, {0xE4, 0x84}, {0xE5, 0x86}, {0xE6, 0x91}, {0xE7, 0x87}, {0xE8, 0x8A},
      {0xE9, 0x82}, {0xEA, 0x88}, {0xEB, 0x89}, {0xEC, 0x8D}, {0xED, 0xA1}, {0xEE, 0x8C}, {0xEF, 0x8B},
      {0xF1, 0xA4}, {0xF2, 0x95}, {0xF3, 0xA2}, {0xF4, 0x93}, {0xF6, 0x94}, {0xF7, 0xF6}, {0xF9, 0x97},
      {0xFA, 0xA3}, {0xFB, 0x96}, {0xFC, 0x81}, {0xFF, 0x98},
      {'a', 'a'},   {'\r', '\r'}, {27, 27},     {127, 127},
  };
  for (const Case& c : cases) {
    // The expected byte is wrapped in an optional, so a missing value fails the comparison instead
    // of being dereferenced.
    EXPECT_EQ(Cp437ForLatin1(c.typed), std::optional<std::uint8_t>(c.pc)) << "typed 0x" << std::hex << int(c.typed);
  }
}

TEST(Cp437ForLatin1, BytesThatTypeNoCp437Character) {
  // C1 controls, signs CP437 lacks, and the two whose CP437 bytes are controls.
  std::string none;
  for (int byte = 0x80; byte < 0xA0; ++byte) none += static_cast<char>(byte);
  // 0xA7 and 0xB6 can be shown, as the glyphs of 0x15 and 0x14, but typing them gives nothing: the
  // CP437 byte would reach the program as a control.
  none += "\xA4\xA6\xA7\xA8\xA9\xAD\xAE\xAF\xB3\xB4\xB6\xB8\xB9\xBE\xC0\xC1\xC2\xC3\xC8\xCA\xCB\xCC\xCD\xCE\xCF"
          "\xD0\xD2\xD3\xD4\xD5\xD7\xD8\xD9\xDA\xDB\xDD\xDE\xE3\xF0\xF5\xF8\xFD\xFE";
  for (char byte : none) {
    EXPECT_FALSE(Cp437ForLatin1(static_cast<std::uint8_t>(byte)).has_value())
        << "typed 0x" << std::hex << int(static_cast<std::uint8_t>(byte));
  }
}

TEST(Cp437ForLatin1, AnEchoedLetterShowsAsTyped) {
  // What is typed and then drawn back must look the same, or the sysop
  // cannot trust the line shown.
  for (int typed = 0xA1; typed < 256; ++typed) {
    const auto pc = Cp437ForLatin1(static_cast<std::uint8_t>(typed));
    if (pc) {
      EXPECT_EQ(int(Latin1ForCp437(*pc)), typed) << "typed 0x" << std::hex << typed;
    }
  }
  EXPECT_EQ(Latin1ForCp437(*Cp437ForLatin1(0xA0)), ' ');  // the no-break space shows as the blank it is
}

}  // namespace
}  // namespace zolma
