// A bulletin file as the board shows it to its callers, as text for a
// terminal: the "@X" colour codes as SGR colours, "@CLS@" as a cleared
// screen, each CP437 byte as its glyph in the terminal's character set.
#pragma once

#include <string>
#include <string_view>

#include "text/cp437.hpp"

namespace zolma {

struct ShowStyle {
  Charset charset = Charset::kUtf8;  // the glyphs as the terminal shows them (AppendGlyph)
  bool colour = true;  // SGR colours; false: no colour codes
  bool clears = true;  // "@CLS@" clears the screen (on a terminal); false: it shows nothing
  int columns = 80;    // a line is cut after this many columns, as an 80-column screen cuts it
};

// "@X" and two hexadecimal digits: the attribute byte they give (background
// in the high digit, a high digit of 8 or more blinking), at text[at]; -1
// when no code begins there.
int ColourCodeAt(std::string_view text, std::size_t at);

// The SGR sequence that sets a PC attribute byte, all of it from the reset:
// "\x1b[0;91;40m" for light red on black.
std::string AttributeSgr(int attribute);

// The bulletin's bytes as the terminal is to get them: its lines (ended by
// CR LF, LF or CR; a byte 26 ends the file) each followed by "\n", colours
// set back before each line end, so that no colour runs on into the next
// line or the shell's prompt; the colour in force goes on on the next line,
// as on the board.
std::string ShowBulletin(std::string_view bytes, const ShowStyle& style);

}  // namespace zolma
