// The seam between the console model and its host: everything the console
// needs from a terminal, a plain output stream or a test script.
#pragma once

#include <chrono>
#include <exception>
#include <optional>
#include <string_view>

#include "console/keys.hpp"
#include "console/screen.hpp"

namespace zolma {

// The program ends at once and saves nothing: thrown by the console once
// "*Break*" has been shown after Ctrl+C, Ctrl+Break or the end of input at
// the line editor, and by a device for the same keys while it waits with a
// notice for a screen too small.
struct BreakRequested : std::exception {
  const char* what() const noexcept override { return "*Break*"; }
};

// Frames shown while a program works and waits for nothing: one when the
// last is this old.
inline constexpr std::chrono::milliseconds kProgressFrameTime{50};

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // Show the screen and the cursor. The console calls this only when it is
  // about to wait (for a key or a delay) and at the end of the program.
  virtual void Show(const Screen& screen, const CursorView& cursor) = 0;

  // The program works on and waits for nothing: a device that shows frames
  // may show this one, when its last frame is old enough. True when it did.
  virtual bool ShowProgress(const Screen& screen, const CursorView& cursor) {
    (void)screen;
    (void)cursor;
    return false;
  }

  // Whether the screen is ever shown. A device that never shows it (a plain
  // output stream) spares the console drawing its cursor output into the
  // cells: a long run's lines then cost no scroll of the text area each.
  virtual bool ShowsScreen() const { return true; }

  // Text printed at the console cursor, as it is printed: character bytes,
  // and '\n' for each newline of the console. A device that shows frames
  // ignores it; a plain device writes it out as lines.
  virtual void CursorText(std::string_view text) { (void)text; }
  // A whole line printed at the start of a row, and its newline: what
  // CursorText(text) and CursorText("\n") are, for a device to take at once.
  virtual void CursorLine(std::string_view text) {
    CursorText(text);
    CursorText("\n");
  }

  // Waits for the next key. No value: no key can ever come again (end of
  // input), which the console treats like Ctrl+Break.
  virtual std::optional<Key> ReadKey() = 0;

  // Whether a key is waiting, without waiting.
  virtual bool KeyWaiting() = 0;

  // Whether Ctrl+C or Ctrl+Break was typed at a screen the program works on
  // without asking anything, looked for without waiting. A device with no
  // keyboard of its own (plain lines) never has one.
  virtual bool BreakTyped() { return false; }

  // Drops every key typed so far.
  virtual void DropTypedKeys() = 0;

  virtual void Beep() = 0;

  virtual void Wait(std::chrono::microseconds duration) = 0;
};

}  // namespace zolma
