// The host terminal: raw mode for the whole run, each frame sent as the
// difference from the last one, keys decoded, and the terminal given back as
// it was on every way out (normal end, failure, Ctrl+Break, signals).
#pragma once

#include <array>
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
  // Nothing when neither a cell nor the cursor changed since the last frame.
  // The bytes of a frame drawn in more than one stretch come as one
  // synchronized update, so that no terminal shows it half-drawn.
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
  using Row = std::array<Cell, kScreenColumns>;
  using Rows = std::array<Row, kScreenRows>;
  // Where the terminal's cursor stands and which attribute it draws in; 0
  // or -1 while unknown.
  struct Pen {
    int row = 0;
    int column = 0;
    int attribute = -1;
  };
  // The bytes of a frame as they are made, and what the terminal will be
  // when it has taken them.
  struct Drawing {
    std::string bytes;
    Pen pen;
    int stretches = 0;     // runs of drawing, each begun by a cursor move
    bool moved = true;     // the next cell begins a stretch
  };

  std::string MoveBytes(const Pen& pen, int row, int column) const;
  void MoveTo(Drawing& drawing, int row, int column) const;
  void SetAttribute(Drawing& drawing, std::uint8_t attribute) const;
  void SetBackground(Drawing& drawing, int background, std::uint8_t otherwise) const;
  void PutCell(Drawing& drawing, const Cell& cell) const;
  void BeginStretch(Drawing& drawing) const;
  void Erase(Drawing& drawing, const char* sequence) const;
  int Background(const Cell& cell) const;
  bool LooksSame(const Cell& shown, const Cell& cell) const;
  bool IsBlankOn(const Cell& cell, int background) const;
  std::size_t GlyphLength(std::uint8_t character) const;
  void FillGap(Drawing& drawing, int row, int column, const Screen& want, Row* have) const;
  std::string EraseToEnd(int column, int background) const;
  // Draws row so that it shows the wanted cells over the ones it holds,
  // choosing by cost where (if at all) to erase to the end of the row.
  void DrawRow(Drawing& drawing, int row, const Screen& want, Row& have) const;
  // eraseAt: the column from which the row is first erased, 0 for none.
  void DrawRowErasingAt(Drawing& drawing, int row, const Screen& want, Row& have, int eraseAt) const;
  // Every row from the first, over what the terminal holds; stops early once
  // the bytes pass the budget.
  void DrawRows(Drawing& drawing, const Screen& want, Rows& have, int fromRow, std::size_t budget) const;
  // Erases from the start of the row to the end of the screen (the whole
  // screen for row 1) in the attribute given or one of its background.
  void EraseBelow(Drawing& drawing, int row, std::uint8_t attribute, Rows& have) const;
  // The rows drawn over what the terminal holds, as they stand or erased
  // from the start of a row down, whichever costs least.
  Drawing DrawChanges(const Drawing& start, const Screen& screen, const Rows& have) const;
  bool FindScroll(const Screen& screen, const Rows& have, int& top, int& bottom, int& shift) const;
  // Scrolls rows top to bottom up by shift; have follows.
  void Scroll(Drawing& drawing, int top, int bottom, int shift, const Screen& screen, Rows& have) const;

  TerminalLook look_;
  int areaRows_ = kScreenRows;
  int areaColumns_ = kScreenColumns;
  std::optional<Screen> shown_;
  CursorView shownCursor_;
  bool noticeShown_ = false;
  Pen pen_;
  // The background beyond the screen on a larger terminal (that of the
  // first frame's clear), -1 when not known.
  int outside_ = -1;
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
