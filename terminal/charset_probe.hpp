// Which character set the terminal shows, asked of it before the first frame
// in one write, answered in one round trip. From the start of a line: "é" in
// UTF-8 (C3 A9) and a cursor position request, then the byte 0x82 and a
// second request.
// - A UTF-8 terminal shows é in one column.
// - An 8-bit terminal shows C3 and A9 as two glyphs. 0x82 is then é on a
//   PC-font terminal, one column more, and on one that takes 128 to 159 as
//   C1 controls a control with no effect (BPH), no column: such a terminal
//   is taken for ISO 8859-1, the 8-bit set of the X terminals.
// No byte of it starts a control string, moves the cursor or makes the
// terminal answer, whichever way it reads them.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "text/cp437.hpp"

namespace zolma {

inline constexpr char kCharsetQuestion[] = "\r\xC3\xA9\x1b[6n\x82\x1b[6n";
// The question's characters are gone before the first frame.
inline constexpr char kCharsetQuestionCleared[] = "\r\x1b[K";
// Without both answers by then the guess stands (a UTF-8 answer needs only
// the first).
inline constexpr std::chrono::milliseconds kCharsetAnswerTime{200};

struct CharsetAnswer {
  // What the terminal shows; none when the columns tell nothing known.
  std::optional<Charset> charset;
  // The bytes read with the answer, the reports taken out: keys typed
  // before they came, which are the program's.
  std::string typed;
};

// The answer among the bytes read since the question went out: none while
// the two reports have not both come. Once the time is up (timeUp) the
// first alone will do: it tells UTF-8, or only that the set is 8-bit, which
// then gets the PC bytes with 128 to 159 as blanks.
std::optional<CharsetAnswer> FindCharsetAnswer(std::string_view got, bool timeUp = false);

}  // namespace zolma
