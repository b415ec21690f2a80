/*
 * Checks against a table of cases how a terminal flag, a TERM value and a caller's readiness for
 * lines choose between full screen, plain lines and a refusal, and how that refusal is worded.
 */
#include <gtest/gtest.h>

#include "host/host_program.hpp"

namespace zolma {
namespace {

TEST(ChooseOutput, ADumbTerminalGetsLinesOrARefusal) {
  struct Case {
    bool terminal;
    const char* term;
    bool linesWillDo;
    OutputKind output;
  };
  // Without a terminal the answer is plain lines, whatever TERM says. On one, "dumb" keeps the
  // screen away, and "dumber" shows that the whole word must match.
  const Case cases[] = {
      {true, "xterm-256color", false, OutputKind::kScreen},
      {true, "xterm-256color", true, OutputKind::kScreen},
      {true, "linux", false, OutputKind::kScreen},
      {true, nullptr, false, OutputKind::kScreen},  // as ever: drawn for an xterm's kin
      {true, "", false, OutputKind::kScreen},
      {true, "dumb", true, OutputKind::kPlainLines},
      {true, "dumb", false, OutputKind::kRefused},
      {true, "dumber", false, OutputKind::kScreen},
      {false, "dumb", false, OutputKind::kPlainLines},
      {false, "xterm", false, OutputKind::kPlainLines},
      {false, nullptr, true, OutputKind::kPlainLines},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseOutput(c.terminal, c.term, c.linesWillDo), c.output)
        << c.terminal << " " << (c.term ? c.term : "(unset)") << " " << c.linesWillDo;
  }
}

TEST(ChooseOutput, TheRefusalNamesTheTerminal) {
  EXPECT_EQ(NoScreenMessage("dumb"), "this terminal (TERM=dumb) cannot show a full screen");
}

}  // namespace
}  // namespace zolma
