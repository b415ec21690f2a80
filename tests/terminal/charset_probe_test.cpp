/*
 * Checks how a terminal's character set is told from where its cursor lands after a few test
 * bytes. One test feeds made-up replies to the parser, and the others pin down the bytes of the
 * question, whose two position requests produce the reports being parsed.
 */
#include "terminal/charset_probe.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zolma {
namespace {

TEST(CharsetProbe, TheColumnsAnsweredTellTheCharacterSet) {
  struct Case {
    const char* what;
    std::string got;
    bool timeUp;
    bool answered;
    std::optional<Charset> charset;
    std::string typed;
  };
  constexpr bool kInTime = false, kTimeUp = true;
  // Output starts in column 1, so a first report of column 2 means the two bytes of é took one
  // cell, and column 3 means two cells. From column 3, a second report of 4 means 0x82 drew a
  // glyph, and 3 that it drew nothing.
  const Case cases[] = {
      {"é one column: UTF-8", "\x1b[7;2R\x1b[7;3R", kInTime, true, Charset::kUtf8, ""},
      {"UTF-8 whatever 0x82 did", "\x1b[7;2R\x1b[7;2R", kInTime, true, Charset::kUtf8, ""},
      {"two columns, 0x82 a glyph: PC font", "\x1b[7;3R\x1b[7;4R", kInTime, true, Charset::kCp437, ""},
      {"two columns, 0x82 a control: Latin-1", "\x1b[7;3R\x1b[7;3R", kInTime, true, Charset::kLatin1, ""},
      {"other columns tell nothing", "\x1b[7;4R\x1b[7;5R", kInTime, true, std::nullopt, ""},
      {"0x82 two columns tells nothing", "\x1b[7;3R\x1b[7;5R", kInTime, true, std::nullopt, ""},
      {"keys typed around the answers are kept", "ab\x1b[1;3Rc\x1b[1;4Rd", kInTime, true, Charset::kCp437,
       "abcd"},
      {"a cursor key before the answer is kept", "\x1b[A\x1b[3;2R\x1b[3;3R", kInTime, true, Charset::kUtf8,
       "\x1b[A"},
      {"one report waits for the other", "\x1b[7;2R", kInTime, false, std::nullopt, ""},
      {"time up: the first alone tells UTF-8", "\x1b[7;2Rx", kTimeUp, true, Charset::kUtf8, "x"},
      {"time up: the first alone tells an 8-bit set, not which", "\x1b[7;3R", kTimeUp, true,
       Charset::kCp437Guessed, ""},
      {"no whole answer yet", "x\x1b[7;", kInTime, false, std::nullopt, ""},
      {"time up and no answer", "x", kTimeUp, false, std::nullopt, ""},
      {"nothing yet", "", kInTime, false, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // No value means keep waiting or, once time is up, that no report came; a value with an empty
    // charset means the reports came but fit no known set. Typed keys are compared only when there
    // is an answer.
    const std::optional<CharsetAnswer> answer = FindCharsetAnswer(c.got, c.timeUp);
    ASSERT_EQ(answer.has_value(), c.answered) << c.what;
    if (!answer) continue;
    EXPECT_EQ(answer->charset, c.charset) << c.what;
    EXPECT_EQ(answer->typed, c.typed) << c.what;
  }
}

TEST(CharsetProbe, TheQuestionStartsAtTheLineStartAndIsClearedAfter) {
  const std::string question = kCharsetQuestion;
  EXPECT_EQ(question.front(), '\r');
  EXPECT_EQ(question, "\r\xC3\xA9\x1b[6n\x82\x1b[6n") << "é in UTF-8, a report, 0x82, a report";
  EXPECT_EQ(std::string(kCharsetQuestionCleared), "\r\x1b[K");
}

// No byte of the question starts a control string, moves the cursor or makes
// the terminal answer on a terminal that takes 128 to 159 as C1 controls,
// other than its own two requests.
TEST(CharsetProbe, TheQuestionHoldsNoC1ThatActs) {
  const std::string question = kCharsetQuestion;
  for (const char c : question) {
    // Where char is signed, 0x82 would be negative and the range test below would skip it without
    // this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80 || byte > 0x9F) continue;
    // Left out of this list are, among others, 0x84, 0x85 and 0x8D, which move the cursor, 0x90,
    // 0x9B and 0x9D, which open sequences, and 0x9A, which asks for a reply.
    EXPECT_TRUE(byte == 0x80 || byte == 0x81 || byte == 0x82 || byte == 0x83 || byte == 0x86 ||
                byte == 0x87 || (byte >= 0x89 && byte <= 0x8C) || byte == 0x91 || byte == 0x92 ||
                byte == 0x93 || byte == 0x94 || byte == 0x95 || byte == 0x96 || byte == 0x97 || byte == 0x99)
        << "byte " << int(byte);
  }
}

}  // namespace
}  // namespace zolma
