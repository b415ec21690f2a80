// The device when standard output is no terminal (a log, a pipe): what the
// console prints at its cursor goes out as plain lines; the screen itself is
// never sent. Keys are read from the input with the same decoder.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "console/console_device.hpp"
#include "console/key_decoder.hpp"

namespace zolma {

class PlainDevice : public ConsoleDevice {
 public:
  // utf8: lines in UTF-8, else the CP437 bytes (controls as blanks).
  PlainDevice(int input, int output, bool utf8);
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
  // Waits up to the timeout (-1: no limit) for input and decodes what came;
  // false when nothing came in time.
  bool ReadMore(int timeoutMilliseconds);

  int input_;
  int output_;
  bool utf8_;
  bool inputIsTerminal_;
  bool ended_ = false;
  std::string pending_;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
};

}  // namespace zolma
