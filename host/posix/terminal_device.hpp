// The host terminal: raw mode for the whole run, each frame sent as the
// difference from the last one, keys decoded, and the terminal given back as
// it was on every way out (normal end, failure, Ctrl+Break, signals).
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_device.hpp"
#include "console/key_decoder.hpp"

namespace zolma {

struct TerminalLook {
  bool utf8 = true;    // glyphs as UTF-8, else the CP437 bytes as they are
  bool colour = true;  // false under NO_COLOR: no colour SGR, blink stays
};

struct TerminalOptions {
  // Ask the terminal, before the first frame, which character set it shows:
  // from the start of a line one box character in UTF-8 and a cursor
  // position request. One column further is UTF-8, three (the bytes) CP437;
  // without an answer in kCharsetAnswerTime the look's utf8 stands.
  bool askCharset = false;
  // A terminal smaller than the screen: draw the part of the screen that
  // fits and go on, instead of a notice and a wait until it is enlarged.
  bool drawWhatFits = false;
};

inline constexpr std::chrono::milliseconds kCharsetAnswerTime{200};
// Frames shown while a program works and waits for nothing.
inline constexpr std::chrono::milliseconds kProgressFrameTime{50};

// A cursor position report (ESC [ row ; column R) found in bytes read from
// the terminal: where it begins and how long it is.
struct CursorReport {
  std::size_t begin = 0;
  std::size_t length = 0;
  int row = 0;
  int column = 0;
};
std::optional<CursorReport> FindCursorReport(std::string_view bytes);

// The last row of the screen's top-left rows x columns that holds anything a
// user sees (a character, or with colour a background other than black);
// 0 when none does.
int LastRowInUse(const Screen& screen, int rows, int columns, bool colour);
// Sent last when the program ends: the cursor to the start of the line below
// lastRowInUse (the terminal scrolls when that is its last row), or to the
// top when nothing is shown, so the shell's prompt stands on its own line.
std::string PromptLineBytes(int lastRowInUse);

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
  // The rows and columns of the screen that the terminal shows (from the top
  // left); nothing is sent for cells beyond them. A change redraws.
  void SetArea(int rows, int columns);
  // A one-line notice on a cleared terminal, in place of the screen.
  std::string Notice(const std::string& text);
  // Bytes that give the terminal's modes back: any sequence cut off ended,
  // colours reset, cursor shape default and shown, autowrap on. Where the
  // cursor goes is the device's (PromptLineBytes).
  std::string RestoreBytes() const;

 private:
  void MoveTo(std::string& out, int row, int column) const;
  void SetAttribute(std::string& out, std::uint8_t attribute);
  void PutCell(std::string& out, const Cell& cell);
  std::size_t GlyphLength(std::uint8_t character) const;

  TerminalLook look_;
  int areaRows_ = kScreenRows;
  int areaColumns_ = kScreenColumns;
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
  TerminalDevice(int input, int output, TerminalLook look, TerminalOptions options = {});
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  void Show(const Screen& screen, const CursorView& cursor) override;
  // A frame when the last one is kProgressFrameTime old.
  bool ShowProgress(const Screen& screen, const CursorView& cursor) override;
  std::optional<Key> ReadKey() override;
  bool KeyWaiting() override;
  void DropTypedKeys() override;
  void Beep() override;
  void Wait(std::chrono::microseconds duration) override;

  // Gives the terminal back now (the destructor does it too); idempotent.
  void Restore();

  // The look in use: the character set as the terminal answered.
  TerminalLook look() const { return look_; }
  // The rows and columns of the screen that the last frame showed.
  int ShownRows() const { return areaRows_; }
  int ShownColumns() const { return areaColumns_; }

 private:
  using Clock = std::chrono::steady_clock;

  void Write(const std::string& bytes);
  void AskCharset();
  int AnswerSource() const;
  void UpdateArea();
  std::string RestoreBytes() const;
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
  TerminalOptions options_;
  TerminalLook look_;
  FrameRenderer renderer_;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
  bool ended_ = false;
  bool restored_ = false;
  bool tooSmall_ = false;
  bool noticeShown_ = false;
  bool frameShown_ = false;
  int areaRows_ = kScreenRows;
  int areaColumns_ = kScreenColumns;
  Clock::time_point lastByte_{};
  Clock::time_point lastFrame_{};
  std::optional<Screen> screen_;
  CursorView cursor_;
};

}  // namespace zolma
