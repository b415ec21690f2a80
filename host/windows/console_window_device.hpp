// The Windows console: each frame's changed cells written with the console's
// own cell call, keys read as console key events, Ctrl+C and Ctrl+Break as
// the Break, a redraw when the window changes size, and the console given
// back as it was (input mode, cursor, colours) on every way out, the console
// window being closed included.
#pragma once

#include <windows.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "console/console_device.hpp"
#include "host/windows/handle_keys.hpp"

namespace zolma {

class ConsoleWindowDevice : public ConsoleDevice {
 public:
  // input: where keys come from (the console, or a file or pipe read as
  // bytes); output: the console screen buffer drawn on. drawWhatFits: in a
  // window smaller than 80 x 25, draw what the buffer holds and go on (a
  // program that asks nothing), rather than wait with a notice.
  ConsoleWindowDevice(HANDLE input, HANDLE output, bool drawWhatFits = false);
  ~ConsoleWindowDevice() override;
  ConsoleWindowDevice(const ConsoleWindowDevice&) = delete;
  ConsoleWindowDevice& operator=(const ConsoleWindowDevice&) = delete;

  void Show(const Screen& screen, const CursorView& cursor) override;
  std::optional<Key> ReadKey() override;
  bool KeyWaiting() override;
  void DropTypedKeys() override;
  void Beep() override;
  void Wait(std::chrono::microseconds duration) override;

  // Gives the console back now (the destructor does it too); idempotent.
  void Restore();

 private:
  void Poll(DWORD timeoutMilliseconds);
  void TakeEvent(const INPUT_RECORD& record);
  void TakeBreaks();
  void EnsureRoom();
  void Draw();

  HANDLE input_;
  HANDLE output_;
  bool inputIsConsole_;
  bool drawWhatFits_;
  std::unique_ptr<HandleKeys> byteKeys_;  // when the input is no console
  std::deque<Key> keys_;
  bool ended_ = false;
  bool resized_ = false;
  std::optional<Screen> screen_;
  CursorView cursor_;
  // What the console shows, and where the 80 x 25 area stands in its buffer.
  std::optional<Screen> shown_;
  COORD shownOrigin_{};
  bool noticeShown_ = false;
  int cursorVisible_ = -1;
  DWORD cursorSize_ = 0;
};

}  // namespace zolma
