#include "console/line_device.hpp"

#include <utility>

namespace zolma {
namespace {

constexpr std::size_t kPendingLimit = 64 * 1024;
// The limit and a long line beyond it.
constexpr std::size_t kPendingRoom = kPendingLimit + 4 * 1024;

}  // namespace

LineDevice::LineDevice(std::unique_ptr<LineStreams> streams, KeyDecoder::Options decoding, PlainBytes form,
                       std::string lineEnd)
    : streams_(std::move(streams)), form_(form), lineEnd_(std::move(lineEnd)), keys_(*streams_, decoding) {}

LineDevice::~LineDevice() { Flush(); }

void LineDevice::Flush() {
  if (!pending_.empty()) streams_->Write(pending_);
  pending_.clear();
}

void LineDevice::Show(const Screen&, const CursorView&) { Flush(); }

void LineDevice::CursorText(std::string_view text) { Append(text, false); }

void LineDevice::CursorLine(std::string_view text) { Append(text, true); }

void LineDevice::Append(std::string_view text, bool lineEnd) {
  // Room for a whole piece at once: the buffer is not grown (and copied) step
  // by step as a long run's lines come in.
  if (pending_.capacity() < kPendingRoom) pending_.reserve(kPendingRoom);
  AppendPlainText(pending_, text, form_, lineEnd_);
  if (lineEnd) pending_.append(lineEnd_);
  // Standard output is a file or a pipe here: lines go out in large pieces,
  // and at every wait for a key.
  if (pending_.size() >= kPendingLimit) Flush();
}

std::optional<Key> LineDevice::ReadKey() {
  Flush();
  return keys_.ReadKey();
}

bool LineDevice::KeyWaiting() { return keys_.KeyWaiting(); }

void LineDevice::DropTypedKeys() {
  streams_->DropTyped();
  keys_.Drop();
}

}  // namespace zolma
