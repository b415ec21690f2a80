/*
 * Checks how the terminal's look is guessed from the environment alone, and how that look's
 * character set decides the decoding of keys. The tests are tables of cases run through one loop,
 * and the failure text of the first two names the case that broke.
 */
#include "terminal/capabilities.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zolma {
namespace {

TEST(TerminalCapabilities, TerminalsKnownToEraseInColour) {
  struct Case {
    const char* term;
    bool erases;
  };
  // A known name counts when it stands alone or before a hyphen: "st-256color" erases in colour,
  // while "stx" does not, so a bare prefix match would fail here.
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
  constexpr Charset kUtf8 = Charset::kUtf8, kCp437 = Charset::kCp437, kGuessed = Charset::kCp437Guessed,
                    kLatin1 = Charset::kLatin1;
  // The environment holds ZOLMA_CHARSET, the locale's character set, NO_COLOR and TERM, in that
  // order; the look holds character set, colour and erase. Only a ZOLMA_CHARSET that is understood
  // turns the question off; an unknown one leaves the locale's set standing and still asks.
  const Case cases[] = {
      {"a UTF-8 locale, asked", {nullptr, kUtf8, nullptr, "xterm"}, {kUtf8, true, true}, true},
      {"no UTF-8 locale, asked", {nullptr, kGuessed, nullptr, "xterm"}, {kGuessed, true, true}, true},
      {"a Latin-1 locale, asked", {nullptr, kLatin1, nullptr, "xterm"}, {kLatin1, true, true}, true},
      {"ZOLMA_CHARSET=cp437 over a UTF-8 locale: the bytes as they are", {"cp437", kUtf8, nullptr, "xterm"},
       {kCp437, true, true}, false},
      {"ZOLMA_CHARSET=UTF-8 over another locale", {"UTF-8", kGuessed, nullptr, "xterm"}, {kUtf8, true, true}, false},
      {"ZOLMA_CHARSET=latin1", {"latin1", kUtf8, nullptr, "xterm"}, {kLatin1, true, true}, false},
      {"ZOLMA_CHARSET=ISO-8859-1", {"ISO-8859-1", kUtf8, nullptr, "xterm"}, {kLatin1, true, true}, false},
      {"a ZOLMA_CHARSET not known asks", {"latin2", kGuessed, nullptr, "xterm"}, {kGuessed, true, true}, true},
      {"NO_COLOR set", {nullptr, kUtf8, "1", "xterm"}, {kUtf8, false, true}, true},
      {"NO_COLOR empty keeps colour", {nullptr, kUtf8, "", "xterm"}, {kUtf8, true, true}, true},
      {"a terminal that erases in its own colours", {nullptr, kUtf8, nullptr, "screen"}, {kUtf8, true, false}, true},
      {"no TERM", {nullptr, kUtf8, nullptr, nullptr}, {kUtf8, true, false}, true},
  };
  for (const Case& c : cases) {
    const TerminalGuess guess = GuessTerminal(c.environment);
    EXPECT_EQ(guess.look.charset, c.look.charset) << c.what;
    EXPECT_EQ(guess.look.colour, c.look.colour) << c.what;
    EXPECT_EQ(guess.look.erase, c.look.erase) << c.what;
    EXPECT_EQ(guess.askCharset, c.askCharset) << c.what;
    // The expected warning hangs on the case's title: only a title with "not known" in it must
    // give one, so rewording that title changes what is tested.
    EXPECT_EQ(guess.warning.empty(), std::string(c.what).find("not known") == std::string::npos) << c.what;
  }
  EXPECT_EQ(GuessTerminal({"latin2", kUtf8, nullptr, "xterm"}).warning,
            "ZOLMA_CHARSET \"latin2\" is not utf-8, cp437 or latin1; ignored");
}

TEST(TerminalCapabilities, KeysAreReadInTheCharsetShown) {
  struct Case {
    Charset charset;
    bool utf8;
    bool latin1;
  };
  // A guessed CP437 decodes like a certain one: both flags are off, and bytes are taken neither as
  // UTF-8 nor as Latin-1.
  const Case cases[] = {{Charset::kUtf8, true, false},
                        {Charset::kCp437, false, false},
                        {Charset::kCp437Guessed, false, false},
                        {Charset::kLatin1, false, true}};
  for (const Case& c : cases) {
    // Both values are tried with every character set, since the line end choice must pass through
    // unchanged by it.
    for (const bool lineEnds : {false, true}) {
      const KeyDecoder::Options options = KeyDecodingFor(c.charset, lineEnds);
      EXPECT_EQ(options.utf8, c.utf8);
      EXPECT_EQ(options.latin1, c.latin1);
      EXPECT_EQ(options.lineEndsAreEnter, lineEnds);
    }
  }
}

}  // namespace
}  // namespace zolma
