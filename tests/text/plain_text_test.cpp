#include <gtest/gtest.h>

#include <string>

#include "text/cp437.hpp"

namespace zolma {
namespace {

TEST(PlainText, LinesEndAsTheHostsDoAndGlyphsGoOutInTheirLook) {
  struct Case {
    std::string text;
    bool utf8;
    std::string lineEnd;
    std::string out;
  };
  const Case cases[] = {
      {"Bye!\n", true, "\n", "Bye!\n"},
      {"Bye!\n", false, "\r\n", "Bye!\r\n"},
      {"a\n\nb", true, "\r\n", "a\r\n\r\nb"},
      {"\xC9\xCD", true, "\n", "\u2554\u2550"},
      {"\xC9\xCD", false, "\n", "\xC9\xCD"},
      // A control byte shows its glyph, or a blank where a terminal would act on it.
      {std::string("x\x07y\r", 4), true, "\n", "x\u2022y\u266A"},
      {std::string("x\x07y\r", 4), false, "\n", "x y "},
      {std::string("\0", 1), false, "\n", " "},
  };
  for (const Case& c : cases) {
    std::string out = "<";
    AppendPlainText(out, c.text, c.utf8, c.lineEnd);
    EXPECT_EQ(out, "<" + c.out) << c.text << (c.utf8 ? " utf8" : " bytes");
  }
}

}  // namespace
}  // namespace zolma
