// Which character set the terminal shows, asked of it before the first frame:
// from the start of a line one box character in UTF-8, then a cursor position
// request. One column further is UTF-8, three (its bytes each a glyph) CP437.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zolma {

inline constexpr char kCharsetQuestion[] = "\r\xE2\x95\x94\x1b[6n";
// The question's characters are gone before the first frame.
inline constexpr char kCharsetQuestionCleared[] = "\r\x1b[K";
// Without an answer by then the guess stands.
inline constexpr std::chrono::milliseconds kCharsetAnswerTime{200};

struct CharsetAnswer {
  // UTF-8 or not; none when the column tells neither.
  std::optional<bool> utf8;
  // The bytes read with the answer, the report taken out: keys typed before
  // it came, which are the program's.
  std::string typed;
};

// The answer among the bytes read since the question went out; none while
// no whole report has come.
std::optional<CharsetAnswer> FindCharsetAnswer(std::string_view got);

}  // namespace zolma
