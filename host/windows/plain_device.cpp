#include "host/windows/plain_device.hpp"

#include "text/cp437.hpp"

namespace zolma {

namespace {
constexpr std::size_t kPendingLimit = 64 * 1024;
}  // namespace

PlainDevice::PlainDevice(HANDLE input, HANDLE output, bool utf8)
    : output_(output), utf8_(utf8), input_(input), keys_(input_, HandleKeys::kDecoding) {}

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

std::optional<Key> PlainDevice::ReadKey() {
  Flush();
  return keys_.ReadKey();
}

bool PlainDevice::KeyWaiting() { return keys_.KeyWaiting(); }

void PlainDevice::DropTypedKeys() { keys_.Drop(); }

}  // namespace zolma
