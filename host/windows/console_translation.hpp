// How the Windows console's own cells and key events stand for PC cells and
// PC keys. Pure: plain numbers in and out, so that the rules can be checked
// without a console.
#pragma once

#include <cstdint>
#include <optional>

#include "console/key_decoder.hpp"
#include "console/screen.hpp"

namespace zolma {

// The UTF-16 character that shows a CP437 byte (every glyph of the table is
// in the Basic Multilingual Plane).
char16_t ConsoleGlyph(std::uint8_t character);

// The console attribute of a PC attribute. The two share their layout for
// colours (bits 0-3 foreground with intensity, 4-6 background); bit 7 is
// blink on the PC but a bright background on the console, so blinking text
// shows steady.
std::uint16_t ConsoleAttribute(std::uint8_t attribute);

// The fields of a console key event that decide the PC key.
struct ConsoleKeyPress {
  bool down = true;
  std::uint16_t virtualKey = 0;
  char16_t character = 0;  // UTF-16 unit, 0 for none
  std::uint32_t controlState = 0;
};

// The key of one press (a release is none), or a beep for a character that
// CP437 does not have. Shift, Ctrl and the other keys that type nothing on
// their own are none.
std::optional<KeyEvent> KeyOfConsolePress(const ConsoleKeyPress& press);

}  // namespace zolma
