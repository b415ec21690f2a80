/*
 * Ties the line device to a pair of Windows handles: HandleKeys reads the input, a loop of
 * WriteFile calls feeds the output.
 */
#include "host/windows/plain_device.hpp"

#include <algorithm>
#include <memory>

#include "host/windows/handle_keys.hpp"

namespace zolma {
namespace {

class HandleStreams : public LineStreams {
 public:
  HandleStreams(HANDLE input, HANDLE output) : keys_(input), output_(output) {}

  Input WaitForInput(std::chrono::microseconds timeout) override { return keys_.WaitForInput(timeout); }

  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD written = 0;
      // Capped at 1 MiB a call, so that the size fits a DWORD.
      const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
      // Zero bytes taken would loop for ever; the rest is dropped without a report.
      if (!WriteFile(output_, bytes.data(), size, &written, nullptr) || written == 0) return;
      bytes.remove_prefix(written);
    }
  }

 private:
  HandleKeys keys_;
  HANDLE output_;
};

}  // namespace

PlainDevice::PlainDevice(HANDLE input, HANDLE output, bool utf8)
    : LineDevice(std::make_unique<HandleStreams>(input, output), HandleKeys::kDecoding,
                 utf8 ? PlainBytes::kUtf8 : PlainBytes::kCp437, "\r\n") {}

}  // namespace zolma
