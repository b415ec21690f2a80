// The host terminal: raw mode for the whole run, each frame sent as the
// difference from the last one, keys decoded, and the terminal given back as
// it was on every way out (normal end, failure, Ctrl+Break, signals).
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "console/console_device.hpp"
#include "console/key_decoder.hpp"

namespace zolma {

struct TerminalLook {
  bool utf8 = true;    // glyphs as UTF-8, else the CP437 bytes as they are
  bool colour = true;  // false under NO_COLOR: no colour SGR, blink stays
};

// Turns console frames into the bytes that bring a terminal from the frame it
// shows to the next one. Pure: no I/O, so that it can be checked against an
// emulator.
class FrameRenderer {
 public:
  explicit FrameRenderer(TerminalLook look) : look_(look) {}

  // Bytes that set the terminal up for drawing (autowrap off).
  static std::string StartBytes();
  // Nothing when neither a cell nor the cursor changed since the last frame;
  // otherwise one synchronized update.
  std::string Render(const Screen& screen, const CursorView& cursor);
  // The terminal's contents are unknown (start, resize, continue after a
  // stop): the next frame redraws every cell.
  void Invalidate();
  // A one-line notice on a cleared terminal, in place of the screen.
  std::string Notice(const std::string& text);
  // Bytes that give the terminal back: any sequence cut off ended, colours
  // reset, cursor shape default and shown at the console cursor, autowrap on,
  // and a line end when the cursor stands inside a line, so the shell's
  // prompt starts on a line of its own.
  std::string RestoreBytes() const;

 private:
  void MoveTo(std::string& out, int row, int column) const;
  void SetAttribute(std::string& out, std::uint8_t attribute);
  void PutCell(std::string& out, const Cell& cell);
  std::size_t GlyphLength(std::uint8_t character) const;

  TerminalLook look_;
  std::optional<Screen> shown_;
  CursorView shownCursor_;
  bool noticeShown_ = false;
  // What the terminal is known to hold; 0 or -1 while unknown.
  int row_ = 0;
  int column_ = 0;
  int attribute_ = -1;
  int shape_ = -1;    // the DECSCUSR number sent
  int visible_ = -1;  // the cursor shown (1) or hidden (0)
};

class TerminalDevice : public ConsoleDevice {
 public:
  // input: where keys come from (a terminal, or a file or pipe);
  // output: the terminal drawn on, which is put in raw mode.
  TerminalDevice(int input, int output, TerminalLook look);
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  void Show(const Screen& screen, const CursorView& cursor) override;
  std::optional<Key> ReadKey() override;
  bool KeyWaiting() override;
  void DropTypedKeys() override;
  void Beep() override;
  void Wait(std::chrono::microseconds duration) override;

  // Gives the terminal back now (the destructor does it too); idempotent.
  void Restore();

 private:
  using Clock = std::chrono::steady_clock;

  void Write(const std::string& bytes);
  void HandleSignals();
  void EnsureRoom();
  bool HasRoom(int& rows, int& columns) const;
  // Waits up to the timeout (negative: no limit) for input or a signal, and
  // reads and decodes what came.
  void Poll(std::chrono::microseconds timeout, bool readInput);
  void DrainDecoder();
  void Redraw();
  void PublishRestore();
  // Publishes the restore for the frame the renderer just made, then writes it.
  void WriteFrame(const std::string& frame);

  int input_;
  int output_;
  bool inputIsTerminal_;
  FrameRenderer renderer_;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
  bool ended_ = false;
  bool restored_ = false;
  bool tooSmall_ = false;
  Clock::time_point lastByte_{};
  std::optional<Screen> screen_;
  CursorView cursor_;
};

}  // namespace zolma
