#include "host/posix/plain_device.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "host/posix/input_bytes.hpp"

namespace zolma {
namespace {

class DescriptorStreams : public LineStreams {
 public:
  DescriptorStreams(int input, int output) : input_(input), output_(output) {}

  Input WaitForInput(std::chrono::microseconds timeout) override {
    pollfd fd{input_, POLLIN, 0};
    if (poll(&fd, 1, TimeoutMilliseconds(timeout)) <= 0) return Input{};
    return ReadInputBytes(input_);
  }

  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = write(output_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Asked only here: a run that never drops keys asks the terminal nothing.
  void DropTyped() override {
    if (isatty(input_) == 1) tcflush(input_, TCIFLUSH);
  }

 private:
  int input_;
  int output_;
};

}  // namespace

// A terminal left in its line mode delivers LF for Enter, as a file does.
PlainDevice::PlainDevice(int input, int output, bool utf8)
    : LineDevice(std::make_unique<DescriptorStreams>(input, output), KeyDecoder::Options{utf8, true},
                 utf8 ? PlainBytes::kUtf8 : PlainBytes::kForTerminal, "\n") {}

}  // namespace zolma
