/*
 * Paces progress frames by the time of the last frame shown, and answers key requests from a queue
 * that reads its input through this object.
 */
#include "console/framed_device.hpp"

namespace zolma {

FramedDevice::FramedDevice(KeyDecoder::Options decoding) : keys_(*this, decoding, [this] { Beep(); }) {}

bool FramedDevice::ShowProgress(const Screen& screen, const CursorView& cursor) {
  // Before any frame lastFrame_ holds no real time, so frameShown_ lets the first one through.
  if (frameShown_ && Now() - lastFrame_ < kProgressFrameTime) return false;
  Show(screen, cursor);
  return true;
}

void FramedDevice::FrameShown() {
  frameShown_ = true;
  lastFrame_ = Now();
}

std::optional<Key> FramedDevice::ReadKey() {
  return keys_.ReadKey([this] { BeforeWait(); });
}

bool FramedDevice::KeyWaiting() { return keys_.KeyWaiting(); }

bool FramedDevice::BreakTyped() { return keys_.TakeBreak(); }

void FramedDevice::DropTypedKeys() {
  DropTypedInput();
  keys_.Drop();
}

}  // namespace zolma
