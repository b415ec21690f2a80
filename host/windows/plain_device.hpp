// The device when standard output is no console (a log, a pipe): what the
// console prints at its cursor goes out as plain lines; the screen itself is
// never sent. Keys are read from the input as bytes.
#pragma once

#include <windows.h>

#include <deque>
#include <optional>
#include <string>

#include "console/console_device.hpp"
#include "host/windows/handle_keys.hpp"

namespace zolma {

class PlainDevice : public ConsoleDevice {
 public:
  // utf8: lines in UTF-8, else the CP437 bytes (C0 controls and DEL as blanks).
  PlainDevice(HANDLE input, HANDLE output, bool utf8);
  ~PlainDevice() override;
  PlainDevice(const PlainDevice&) = delete;
  PlainDevice& operator=(const PlainDevice&) = delete;

  void Show(const Screen& screen, const CursorView& cursor) override;
  bool ShowsScreen() const override { return false; }
  void CursorText(std::string_view text) override;
  std::optional<Key> ReadKey() override;
  bool KeyWaiting() override;
  void DropTypedKeys() override;
  void Beep() override {}
  // Nothing is shown that a delay would pace.
  void Wait(std::chrono::microseconds) override {}

  // Writes out what is buffered.
  void Flush();

 private:
  void TakeKeys();

  HANDLE output_;
  bool utf8_;
  std::string pending_;
  HandleKeys input_;
  std::deque<Key> keys_;
};

}  // namespace zolma
