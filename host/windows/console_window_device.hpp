// The Windows console: each frame's changed cells written with the console's
// own cell call, keys read as console key events, Ctrl+C and Ctrl+Break as
// the Break, a redraw when the window changes size, and the console given
// back as it was (input mode, cursor, colours) on every way out, the console
// window being closed included.
#pragma once

#include <windows.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "console/framed_device.hpp"
#include "host/windows/handle_keys.hpp"
#include "terminal/size_notice.hpp"

namespace zolma {

class ConsoleWindowDevice : public FramedDevice {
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
  // A change of size read with a key redraws before the key goes out.
  std::optional<Key> ReadKey() override;
  void Beep() override;
  void Wait(std::chrono::microseconds duration) override;
  // Keys read from a file or pipe are never looked through for it; the
  // console's own Ctrl+C and Ctrl+Break still count.
  bool BreakTyped() override;

  // Gives the console back now (the destructor does it too); idempotent.
  void Restore();

 private:
  Input WaitForInput(std::chrono::microseconds timeout) override;
  void BeforeWait() override { RedrawAfterResize(); }
  void DropTypedInput() override;
  void ReadConsoleEvents(DWORD timeoutMilliseconds, Input& got);
  void TakeEvent(const INPUT_RECORD& record, Input& got);
  void TakeBreak(Input& got);
  void EnsureRoom();
  // The notice in the window's top left; false when the console was given back.
  bool DrawNotice(const std::string& text, const SMALL_RECT& window);
  void RedrawAfterResize();
  void Draw();

  HANDLE input_;
  HANDLE output_;
  bool inputIsConsole_;
  bool drawWhatFits_;
  std::unique_ptr<HandleKeys> byteKeys_;  // when the input is no console
  SizeNotice notice_{"console window"};
  bool resized_ = false;
  std::optional<Screen> screen_;
  CursorView cursor_;
  // What the console shows, and where the 80 x 25 area stands in its buffer.
  std::optional<Screen> shown_;
  COORD shownOrigin_{};
  int cursorVisible_ = -1;
  DWORD cursorSize_ = 0;
};

}  // namespace zolma
