#include <gtest/gtest.h>

#include <string>

#include "text/cp437.hpp"

namespace zolma {
namespace {

TEST(PlainText, LinesEndAsTheHostsDoAndGlyphsGoOutInTheirForm) {
  struct Case {
    std::string text;
    PlainBytes form;
    std::string lineEnd;
    std::string out;
  };
  const Case cases[] = {
      {"Bye!\n", PlainBytes::kUtf8, "\n", "Bye!\n"},
      {"Bye!\n", PlainBytes::kForTerminal, "\r\n", "Bye!\r\n"},
      {"a\n\nb", PlainBytes::kUtf8, "\r\n", "a\r\n\r\nb"},
      {"\xC9\xCD", PlainBytes::kUtf8, "\n", "\u2554\u2550"},
      {"\xC9\xCD", PlainBytes::kForTerminal, "\n", "\xC9\xCD"},
      {"\xC9\xCD", PlainBytes::kCp437, "\r\n", "\xC9\xCD"},
      // A control byte shows its glyph, or a blank where a terminal would act on it.
      {std::string("x\x07y\r", 4), PlainBytes::kUtf8, "\n", "x\u2022y\u266A"},
      {std::string("x\x07y\r", 4), PlainBytes::kForTerminal, "\n", "x y "},
      {std::string("\0", 1), PlainBytes::kForTerminal, "\n", " "},
      // 128 to 159 are C1 controls to an 8-bit terminal, but the board's
      // letters (e-acute, c-cedilla, ...) in a Windows log, as is 255.
      {"Caf\x82 \x80\x9B\x9F\xFF", PlainBytes::kForTerminal, "\n", "Caf      "},
      {"Caf\x82 \x80\x9B\x9F\xFF", PlainBytes::kUtf8, "\n", "Caf\u00E9 \u00C7\u00A2\u0192\u00A0"},
      {"Caf\x82 \x80\x9B\x9F\xFF\n", PlainBytes::kCp437, "\r\n", "Caf\x82 \x80\x9B\x9F\xFF\r\n"},
      // Controls stay blanks there: Ctrl+Z would end the log for TYPE.
      {std::string("a\x1A\x1B\x7F\r\0b", 7), PlainBytes::kCp437, "\r\n", "a     b"},
  };
  for (const Case& c : cases) {
    std::string out = "<";
    AppendPlainText(out, c.text, c.form, c.lineEnd);
    EXPECT_EQ(out, "<" + c.out) << c.text << " in form " << static_cast<int>(c.form);
  }
}

}  // namespace
}  // namespace zolma
