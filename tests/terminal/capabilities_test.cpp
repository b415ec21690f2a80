#include "terminal/capabilities.hpp"

#include <gtest/gtest.h>

namespace zolma {
namespace {

TEST(TerminalCapabilities, TerminalsKnownToEraseInColour) {
  struct Case {
    const char* term;
    bool erases;
  };
  const Case cases[] = {
      {"xterm", true},        {"xterm-256color", true}, {"linux", true},  {"rxvt-unicode-256color", true},
      {"st-256color", true},  {"alacritty", true},      {"foot", true},   {"xterm-kitty", true},
      {"screen", false},      {"screen-256color", false}, {"tmux-256color", false}, {"vt100", false},
      {"vt220", false},       {"dumb", false},          {"", false},      {"stx", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TermErasesInColour(c.term), c.erases) << c.term;
  EXPECT_FALSE(TermErasesInColour(nullptr));
}

TEST(TerminalCapabilities, TheEnvironmentDecidesTheLook) {
  struct Case {
    const char* what;
    TerminalEnvironment environment;
    TerminalLook look;
    bool askCharset;
  };
  const Case cases[] = {
      {"a UTF-8 locale, asked", {nullptr, true, nullptr, "xterm"}, {true, true, true}, true},
      {"no UTF-8 locale, asked", {nullptr, false, nullptr, "xterm"}, {false, true, true}, true},
      {"ZOLMA_CHARSET=cp437 over a UTF-8 locale", {"cp437", true, nullptr, "xterm"}, {false, true, true}, false},
      {"ZOLMA_CHARSET=UTF-8 over another locale", {"UTF-8", false, nullptr, "xterm"}, {true, true, true}, false},
      {"a ZOLMA_CHARSET not known asks", {"latin1", false, nullptr, "xterm"}, {false, true, true}, true},
      {"NO_COLOR set", {nullptr, true, "1", "xterm"}, {true, false, true}, true},
      {"NO_COLOR empty keeps colour", {nullptr, true, "", "xterm"}, {true, true, true}, true},
      {"a terminal that erases in its own colours", {nullptr, true, nullptr, "screen"}, {true, true, false}, true},
      {"no TERM", {nullptr, true, nullptr, nullptr}, {true, true, false}, true},
  };
  for (const Case& c : cases) {
    const TerminalGuess guess = GuessTerminal(c.environment);
    EXPECT_EQ(guess.look.utf8, c.look.utf8) << c.what;
    EXPECT_EQ(guess.look.colour, c.look.colour) << c.what;
    EXPECT_EQ(guess.look.erase, c.look.erase) << c.what;
    EXPECT_EQ(guess.askCharset, c.askCharset) << c.what;
  }
}

}  // namespace
}  // namespace zolma
