// The device when standard output is no terminal or console (a log, a pipe):
// what the console prints at its cursor goes out as plain lines; the screen
// itself is never sent. Keys are read from the input into the key queue.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_device.hpp"
#include "console/key_queue.hpp"
#include "text/cp437.hpp"

namespace zolma {

// What the host gives a line device: the input to wait on, and the output.
class LineStreams : public KeyInput {
 public:
  // Writes the bytes out; what a closed pipe or a full disk does not take
  // is lost, and the run goes on.
  virtual void Write(std::string_view bytes) = 0;
  // Drops what was typed and not read yet, where the input is a terminal.
  virtual void DropTyped() {}
};

class LineDevice : public ConsoleDevice {
 public:
  // Text goes out in form, each console newline as lineEnd; keys are decoded
  // as decoding says.
  LineDevice(std::unique_ptr<LineStreams> streams, KeyDecoder::Options decoding, PlainBytes form,
             std::string lineEnd);
  ~LineDevice() override;
  LineDevice(const LineDevice&) = delete;
  LineDevice& operator=(const LineDevice&) = delete;

  void Show(const Screen& screen, const CursorView& cursor) override;
  bool ShowsScreen() const override { return false; }
  void CursorText(std::string_view text) override;
  void CursorLine(std::string_view text) override;
  std::optional<Key> ReadKey() override;
  bool KeyWaiting() override;
  void DropTypedKeys() override;
  void Beep() override {}
  // Nothing is shown that a delay would pace.
  void Wait(std::chrono::microseconds) override {}

  // Writes out what is buffered.
  void Flush();

 private:
  // The text in the plain form, and the host's line end after it when asked:
  // kept until a large piece is gathered.
  void Append(std::string_view text, bool lineEnd);

  std::unique_ptr<LineStreams> streams_;
  PlainBytes form_;
  std::string lineEnd_;
  std::string pending_;
  KeyQueue keys_;  // a beep has nothing to sound on
};

}  // namespace zolma
