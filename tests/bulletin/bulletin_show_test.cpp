/*
 * Holds the display of a bulletin to exact output bytes. Two tests take the parts alone:
 * ColourCodeAt reads a colour code from text, and AttributeSgr turns its attribute into an escape
 * sequence. The third passes whole bulletins through ShowBulletin, where codes, line ends,
 * character set and width act together under a ShowStyle.
 */
#include "bulletin/bulletin_show.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zolma {
namespace {

// A code is "@X" and two hex digits, with letters in either case. The result is 0 to 255, so -1
// can stand for no code, also when the text ends after one digit.
TEST(BulletinShow, ColourCodes) {
  struct Case {
    std::string text;
    int attribute;
  };
  const Case cases[] = {
      {"@X0F", 0x0F}, {"@X78", 0x78}, {"@X7f", 0x7F}, {"@x1e", 0x1E}, {"@X8C", 0x8C}, {"@XFF", 0xFF},
      {"@X0", -1},    {"@XG1", -1},   {"@Y0F", -1},   {"X0F", -1},    {"@X 1", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourCodeAt(c.text, 0), c.attribute) << c.text;
}

// The low four bits are the foreground, the high four the background, with bit 7 as blink. Red and
// blue swap places between the two numberings: 0x9C is blink, background 1 (blue, 44) and
// foreground 12 (bright red, 91).
TEST(BulletinShow, AttributesAsSgr) {
  struct Case {
    int attribute;
    std::string sgr;
  };
  const Case cases[] = {
      {0x07, "\x1b[0;37;40m"},   {0x0F, "\x1b[0;97;40m"},   {0x78, "\x1b[0;90;47m"},
      {0x74, "\x1b[0;31;47m"},   {0x0B, "\x1b[0;96;40m"},   {0x0C, "\x1b[0;91;40m"},
      {0x0D, "\x1b[0;95;40m"},   {0x1E, "\x1b[0;93;44m"},   {0x9C, "\x1b[0;91;44;5m"},
      {0x62, "\x1b[0;32;43m"},   {0x00, "\x1b[0;30;40m"},
  };
  for (const Case& c : cases) EXPECT_EQ(AttributeSgr(c.attribute), c.sgr) << c.attribute;
}

TEST(BulletinShow, TextForTheTerminal) {
  const ShowStyle utf8{Charset::kUtf8, true, true, 80};
  const ShowStyle plain{Charset::kUtf8, false, false, 80};
  const ShowStyle cp437{Charset::kCp437Guessed, true, true, 80};
  const ShowStyle pcFont{Charset::kCp437, true, true, 80};
  const ShowStyle latin1{Charset::kLatin1, true, true, 80};
  const ShowStyle narrow{Charset::kUtf8, true, true, 5};
  const ShowStyle pipe{Charset::kUtf8, true, false, 80};
  struct Case {
    const char* name;
    std::string bulletin;
    ShowStyle style;
    std::string shown;
  };
  // A colour waits until a character is shown, so of "@X0C@X0D12" only 95 is sent. It is set back
  // before each line end and sent again on the next line. Codes take no columns and still count in
  // the part cut off: at width 5, "12" and "345" fill the line and "67" is dropped, yet its 0x0D
  // colours the "ab" below.
  const Case cases[] = {
      {"plain text", "Hello\r\n", utf8, "Hello\n"},
      {"a colour, set back at the line end", "@X0BName\r\n", utf8, "\x1b[0;96;40mName\x1b[0m\n"},
      {"the colour goes on on the next line", "@X0Ba\r\nb\r\n", utf8,
       "\x1b[0;96;40ma\x1b[0m\n\x1b[0;96;40mb\x1b[0m\n"},
      {"codes without text between send one", "@X0C@X0D12\r\n", utf8, "\x1b[0;95;40m12\x1b[0m\n"},
      {"a code alone on a line", "@X0F\r\nx", utf8, "\n\x1b[0;97;40mx\x1b[0m\n"},
      {"clear screen", "@CLS@\r\n@X07x\r\n", utf8, "\x1b[H\x1b[2J\n\x1b[0;37;40mx\x1b[0m\n"},
      {"clear screen in colour sets it back first", "@X1Fa@CLS@b", utf8,
       "\x1b[0;97;44ma\x1b[0m\x1b[H\x1b[2J\x1b[0;97;44mb\x1b[0m\n"},
      {"to a pipe no clear", "@CLS@\r\nx\r\n", pipe, "\nx\n"},
      {"plain: only the text", "@CLS@\r\n@X78\xDA\xC4\xBF\r\n@X0Fa @X0Bb\r\n", plain,
       "\n\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\na b\n"},
      {"CP437 bytes as they are, controls blank", "@X0F\xDA\x1b[2J\x01\r\n", cp437,
       "\x1b[0;97;40m\xDA [2J \x1b[0m\n"},
      {"a PC-font terminal gets its letters 128 to 159 as they are", "@X0F\x82\x9A\x1b\xFF\r\n", pcFont,
       "\x1b[0;97;40m\x82\x9A  \x1b[0m\n"},
      {"Latin-1: letters it has, frames in ASCII, never a control", "@X0F\xDA\xC4\xBF \x82\x1b\x9b\r\n", latin1,
       "\x1b[0;97;40m+-+ \xE9?\xA2\x1b[0m\n"},
      {"UTF-8 glyphs of controls, never the controls", std::string("\x1b\x07\x00", 3), plain,
       "\xE2\x86\x90\xE2\x80\xA2 \n"},
      {"cut, not wrapped", "@X0F1234567\r\n@X0B12@X0C345@X0D67\r\nab\r\n", narrow,
       "\x1b[0;97;40m12345\x1b[0m\n\x1b[0;96;40m12\x1b[0;91;40m345\x1b[0m\n\x1b[0;95;40mab\x1b[0m\n"},
      {"LF and CR alone end lines too", "a\nb\rc", plain, "a\nb\nc\n"},
      {"Ctrl-Z ends the file", "a\r\n\x1a" "b\r\n", plain, "a\n"},
      {"an at sign that is no code", "@Xyz @CLS mail@home\r\n", plain, "@Xyz @CLS mail@home\n"},
      {"nothing", "", utf8, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShowBulletin(c.bulletin, c.style), c.shown) << c.name;
}

}  // namespace
}  // namespace zolma
