#include "host/windows/plain_device.hpp"

#include "text/cp437.hpp"

namespace zolma {

namespace {
constexpr std::size_t kPendingLimit = 64 * 1024;
}  // namespace

PlainDevice::PlainDevice(HANDLE input, HANDLE output, bool utf8)
    : output_(output), utf8_(utf8), input_(input) {}

PlainDevice::~PlainDevice() { Flush(); }

void PlainDevice::Flush() {
  std::size_t done = 0;
  while (done < pending_.size()) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(pending_.size() - done, 1 << 20));
    // A closed pipe or a full disk: the lines are lost, the run goes on.
    if (!WriteFile(output_, pending_.data() + done, size, &written, nullptr) || written == 0) break;
    done += written;
  }
  pending_.clear();
}

void PlainDevice::Show(const Screen&, const CursorView&) { Flush(); }

void PlainDevice::CursorText(std::string_view text) {
  // Lines end as Windows text files end them.
  AppendPlainText(pending_, text, utf8_ ? PlainBytes::kUtf8 : PlainBytes::kCp437, "\r\n");
  // Standard output is a file or a pipe here: lines go out in large pieces,
  // and at every wait for a key.
  if (pending_.size() >= kPendingLimit) Flush();
}

void PlainDevice::TakeKeys() {
  for (const KeyEvent& event : input_.events()) {
    if (!event.beep) keys_.push_back(event.key);
  }
  input_.events().clear();
}

std::optional<Key> PlainDevice::ReadKey() {
  Flush();
  for (;;) {
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (input_.ended()) return std::nullopt;
    input_.Poll(INFINITE);
    TakeKeys();
  }
}

bool PlainDevice::KeyWaiting() {
  if (keys_.empty() && !input_.ended()) {
    input_.Poll(0);
    TakeKeys();
  }
  return !keys_.empty() || input_.ended();
}

void PlainDevice::DropTypedKeys() {
  input_.Clear();
  keys_.clear();
}

}  // namespace zolma
