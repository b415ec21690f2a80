/*
 * Checks how a FramedDevice limits progress frames and hands out typed keys, with no screen,
 * keyboard or real time. CountingDevice fills in the hooks: its clock moves only when a test or
 * Wait moves it, and its input is the string a test puts in bytes.
 */
#include "console/framed_device.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zolma {
namespace {

using std::chrono::milliseconds;

// A device that counts what it is asked to do, on a clock of its own, its
// input the bytes given.
class CountingDevice : public FramedDevice {
 public:
  CountingDevice() : FramedDevice(KeyDecoder::Options{false, true}) {}

  // ShowProgress draws through here too, so frames counts both kinds. FrameShown tells the base
  // class of the frame, which the next progress frame has to wait for.
  void Show(const Screen&, const CursorView&) override {
    ++frames;
    FrameShown();
  }
  void Beep() override {}
  void Wait(std::chrono::microseconds duration) override { now += duration; }
  void Pass(milliseconds time) { now += time; }

  std::string bytes;
  int frames = 0;
  int turns = 0;
  int drops = 0;

 private:
  // The first wait hands over all the bytes and later ones none, so ReadKey gets two keys and then
  // the end of input.
  Input WaitForInput(std::chrono::microseconds) override {
    Input got{bytes, {}, true};
    bytes.clear();
    return got;
  }
  Clock::time_point Now() const override { return now; }
  void BeforeWait() override { ++turns; }
  void DropTypedInput() override { ++drops; }

  Clock::time_point now{};
};

TEST(FramedDevice, ProgressFramesComeWhenTheLastIsOldEnough) {
  CountingDevice device;
  const Screen screen;
  EXPECT_TRUE(device.ShowProgress(screen, CursorView{})) << "the first frame at once";
  EXPECT_FALSE(device.ShowProgress(screen, CursorView{}));
  device.Pass(kProgressFrameTime - milliseconds(1));
  EXPECT_FALSE(device.ShowProgress(screen, CursorView{}));
  device.Pass(milliseconds(1));
  EXPECT_TRUE(device.ShowProgress(screen, CursorView{}));
  device.Show(screen, CursorView{});
  device.Pass(milliseconds(10));
  EXPECT_FALSE(device.ShowProgress(screen, CursorView{})) << "a frame shown for a wait counts too";
  EXPECT_EQ(device.frames, 3);
}

TEST(FramedDevice, KeysComeThroughTheQueueWithTheHostsTurnBeforeEachWait) {
  CountingDevice device;
  device.bytes = "a\xFF";
  EXPECT_EQ(device.ReadKey(), Key::Character('a'));
  EXPECT_EQ(device.turns, 1);
  EXPECT_EQ(device.ReadKey(), Key::Character(0xFF));
  EXPECT_FALSE(device.ReadKey()) << "then the end of input";
  EXPECT_TRUE(device.KeyWaiting()) << "the end counts as waiting";
  device.DropTypedKeys();
  EXPECT_EQ(device.drops, 1);
}

}  // namespace
}  // namespace zolma
