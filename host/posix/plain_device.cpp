#include "host/posix/plain_device.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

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
      decoder_(KeyDecoder::Options{utf8, true}) {}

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

bool PlainDevice::ReadMore(int timeoutMilliseconds) {
  pollfd fd{input_, POLLIN, 0};
  const int ready = poll(&fd, 1, timeoutMilliseconds);
  if (ready <= 0) return ready < 0 && errno == EINTR;
  char buffer[4096];
  const ssize_t n = read(input_, buffer, sizeof buffer);
  if (n > 0) {
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    decoder_.Expire();
    ended_ = true;
  }
  while (auto event = decoder_.Next()) {
    if (!event->beep) keys_.push_back(event->key);
  }
  return true;
}

std::optional<Key> PlainDevice::ReadKey() {
  Flush();
  for (;;) {
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (ended_) return std::nullopt;
    // An ESC with nothing behind it for a moment stands alone.
    if (decoder_.Incomplete() && !ReadMore(25)) {
      decoder_.Expire();
      while (auto event = decoder_.Next()) {
        if (!event->beep) keys_.push_back(event->key);
      }
      continue;
    }
    ReadMore(-1);
  }
}

bool PlainDevice::KeyWaiting() {
  if (keys_.empty() && !ended_) ReadMore(0);
  return !keys_.empty() || ended_;
}

void PlainDevice::DropTypedKeys() {
  if (inputIsTerminal_) tcflush(input_, TCIFLUSH);
  decoder_.Clear();
  keys_.clear();
}

}  // namespace zolma
