// How often a device that shows frames shows one while the program works and
// waits for nothing: when the last frame is kProgressFrameTime old.
#pragma once

#include <chrono>

#include "console/console_device.hpp"

namespace zolma {

class ProgressPace {
 public:
  using Clock = std::chrono::steady_clock;

  bool Due() const { return !shown_ || Clock::now() - last_ >= kProgressFrameTime; }
  void FrameShown() {
    shown_ = true;
    last_ = Clock::now();
  }

 private:
  bool shown_ = false;
  Clock::time_point last_{};
};

}  // namespace zolma
