#include "host/posix/plain_device.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "host/posix/input_bytes.hpp"
#include "text/cp437.hpp"

namespace zolma {

namespace {
constexpr std::size_t kPendingLimit = 64 * 1024;
}  // namespace

PlainDevice::PlainDevice(int input, int output, bool utf8)
    : input_(input),
      output_(output),
      utf8_(utf8),
      inputIsTerminal_(isatty(input) == 1),
      // A terminal left in its line mode delivers LF for Enter, as a file does.
      // A beep has nothing to sound on.
      keys_(*this, KeyDecoder::Options{utf8, true}) {}

PlainDevice::~PlainDevice() { Flush(); }

void PlainDevice::Flush() {
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = write(output_, pending_.data() + done, pending_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;  // a closed pipe or a full disk: the lines are lost, the run goes on
    }
    done += static_cast<std::size_t>(n);
  }
  pending_.clear();
}

void PlainDevice::Show(const Screen&, const CursorView&) { Flush(); }

void PlainDevice::CursorText(std::string_view text) {
  AppendPlainText(pending_, text, utf8_ ? PlainBytes::kUtf8 : PlainBytes::kForTerminal, "\n");
  // Standard output is a file or a pipe here: lines go out in large pieces,
  // and at every wait for a key.
  if (pending_.size() >= kPendingLimit) Flush();
}

KeyInput::Input PlainDevice::WaitForInput(std::chrono::microseconds timeout) {
  pollfd fd{input_, POLLIN, 0};
  if (poll(&fd, 1, TimeoutMilliseconds(timeout)) <= 0) return Input{};
  return ReadInputBytes(input_);
}

std::optional<Key> PlainDevice::ReadKey() {
  Flush();
  return keys_.ReadKey();
}

bool PlainDevice::KeyWaiting() { return keys_.KeyWaiting(); }

void PlainDevice::DropTypedKeys() {
  if (inputIsTerminal_) tcflush(input_, TCIFLUSH);
  keys_.Drop();
}

}  // namespace zolma
