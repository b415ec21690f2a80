// What the terminal can do and shows, guessed from the environment before the
// first frame: the character set (ZOLMA_CHARSET, else the locale, until the
// terminal itself answers), colour (NO_COLOR) and whether it erases in the
// colours set (TERM).
#pragma once

#include <string>

#include "console/key_decoder.hpp"
#include "text/cp437.hpp"

namespace zolma {

struct TerminalLook {
  Charset charset = Charset::kUtf8;  // how the glyphs go out
  bool colour = true;  // false under NO_COLOR: no colour SGR, blink stays
  // The terminal erases in the colours set (background colour erase), so a
  // run of blanks can be erased instead of written.
  bool erase = true;
};

// Whether the terminal named by TERM is known to erase in the background
// colour set: the xterm family and the emulators built on it, the Linux
// console and rxvt do; screen, tmux, the VT terminals and names not known do
// not, and are drawn without erasing or scrolling.
bool TermErasesInColour(const char* term);

struct TerminalOptions {
  // Ask the terminal, before the first frame, which character set it shows
  // (terminal/charset_probe.hpp); without an answer the look's utf8 stands.
  bool askCharset = false;
  // A terminal smaller than the screen: draw the part of the screen that
  // fits and go on, instead of a notice and a wait until it is enlarged.
  bool drawWhatFits = false;
};

// The environment's words on the terminal, each nullptr when unset.
struct TerminalEnvironment {
  const char* charset = nullptr;   // ZOLMA_CHARSET
  Charset locale = Charset::kCp437Guessed;  // what the locale names (LocaleCharset)
  const char* noColour = nullptr;  // NO_COLOR
  const char* term = nullptr;      // TERM
};

struct TerminalGuess {
  TerminalLook look;
  // No ZOLMA_CHARSET that decides: the terminal is asked, and the locale
  // stands for a terminal that does not answer and for plain output.
  bool askCharset = false;
  // A ZOLMA_CHARSET not known, for standard error once the terminal is
  // given back; empty when none.
  std::string warning;
};

TerminalGuess GuessTerminal(const TerminalEnvironment& environment);

// How typed bytes are read on a terminal of that charset: UTF-8, Latin-1
// letters as the CP437 ones, or the PC bytes as they are.
KeyDecoder::Options KeyDecodingFor(Charset charset, bool lineEndsAreEnter);

}  // namespace zolma
