#include "terminal/charset_probe.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zolma {
namespace {

TEST(CharsetProbe, TheColumnAnsweredTellsTheCharacterSet) {
  struct Case {
    const char* what;
    std::string got;
    bool answered;
    std::optional<bool> utf8;
    std::string typed;
  };
  const Case cases[] = {
      {"one column on: UTF-8", "\x1b[7;2R", true, true, ""},
      {"three columns on: CP437", "\x1b[7;4R", true, false, ""},
      {"another column tells nothing", "\x1b[7;3R", true, std::nullopt, ""},
      {"keys typed around the answer are kept", "ab\x1b[1;4Rc", true, false, "abc"},
      {"a cursor key before the answer is kept", "\x1b[A\x1b[3;2R", true, true, "\x1b[A"},
      {"no whole answer yet", "x\x1b[7;", false, std::nullopt, ""},
      {"nothing yet", "", false, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const std::optional<CharsetAnswer> answer = FindCharsetAnswer(c.got);
    ASSERT_EQ(answer.has_value(), c.answered) << c.what;
    if (!answer) continue;
    EXPECT_EQ(answer->utf8, c.utf8) << c.what;
    EXPECT_EQ(answer->typed, c.typed) << c.what;
  }
}

TEST(CharsetProbe, TheQuestionStartsAtTheLineStartAndIsClearedAfter) {
  const std::string question = kCharsetQuestion;
  EXPECT_EQ(question.front(), '\r');
  EXPECT_NE(question.find("\xE2\x95\x94"), std::string::npos) << "a box corner in UTF-8";
  EXPECT_EQ(question.substr(question.size() - 4), "\x1b[6n");
  EXPECT_EQ(std::string(kCharsetQuestionCleared), "\r\x1b[K");
}

}  // namespace
}  // namespace zolma
