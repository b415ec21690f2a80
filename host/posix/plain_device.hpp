// The device when standard output is no terminal (a log, a pipe): what the
// console prints at its cursor goes out as plain lines; the screen itself is
// never sent. Keys are read from the input into the key queue.
#pragma once

#include <optional>
#include <string>

#include "console/console_device.hpp"
#include "console/key_queue.hpp"

namespace zolma {

class PlainDevice : public ConsoleDevice, private KeyInput {
 public:
  // utf8: lines in UTF-8, else the CP437 bytes (controls as blanks).
  PlainDevice(int input, int output, bool utf8);
  ~PlainDevice() override;
  PlainDevice(const PlainDevice&) = delete;
  PlainDevice& operator=(const PlainDevice&) = delete;

  void Show(const Screen& screen, const CursorView& cursor) override;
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
  Input WaitForInput(std::chrono::microseconds timeout) override;

  int input_;
  int output_;
  bool utf8_;
  bool inputIsTerminal_;
  std::string pending_;
  KeyQueue keys_;
};

}  // namespace zolma
