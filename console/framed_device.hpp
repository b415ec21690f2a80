// What the devices that show frames (a terminal, a console window) share:
// the keys read into the key queue, and the pace of the frames shown while
// the program works. A device adds the drawing and its host's waits.
#pragma once

#include <optional>

#include "console/console_device.hpp"
#include "console/key_queue.hpp"

namespace zolma {

class FramedDevice : public ConsoleDevice, protected KeyInput {
 public:
  // A frame when the last one is kProgressFrameTime old.
  bool ShowProgress(const Screen& screen, const CursorView& cursor) override;
  std::optional<Key> ReadKey() override;
  bool KeyWaiting() override;
  bool BreakTyped() override;
  void DropTypedKeys() override;

 protected:
  // Beeps go to the device's Beep.
  explicit FramedDevice(KeyDecoder::Options decoding);

  // The host's turn before each wait for a key (its signals, a redraw after
  // a change of size).
  virtual void BeforeWait() {}
  // Drops what the host holds typed and not read yet.
  virtual void DropTypedInput() {}
  // Show calls this for each frame it shows.
  void FrameShown();

  KeyQueue keys_;

 private:
  bool frameShown_ = false;
  Clock::time_point lastFrame_{};
};

}  // namespace zolma
