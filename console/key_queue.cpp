/*
 * Gathers terminal bytes and host-decoded events into one queue of keys; beeps go to the callback
 * and are never queued. Waits and polls alike pass what they bring to Take, which feeds the
 * decoder and drains it, so finished keys do not linger there. Held bytes are settled by the time
 * since lastByte_, or at once when input ends.
 */
#include "console/key_queue.hpp"

#include <algorithm>
#include <utility>

#include "console/console_device.hpp"

namespace zolma {
namespace {

bool IsBreakKey(Key key) { return key == Key::Ctrl('c') || key == Key{Key::kCtrlBreak}; }

}  // namespace

KeyQueue::KeyQueue(KeyInput& input, KeyDecoder::Options decoding, std::function<void()> beep)
    : input_(input), decoder_(decoding), beep_(std::move(beep)) {}

void KeyQueue::SetDecoding(KeyDecoder::Options decoding) { decoder_ = KeyDecoder(decoding); }

void KeyQueue::Feed(std::string_view bytes) {
  // An empty read must not restart the escape pause, or repeated early wake-ups could hold back a
  // lone ESC.
  if (bytes.empty()) return;
  decoder_.Feed(bytes);
  lastByte_ = input_.Now();
  DrainDecoder();
}

void KeyQueue::FeedTypedAhead(std::string_view bytes) {
  std::string keys(bytes);
  for (char& c : keys) {
    if (c == '\n') c = '\r';
  }
  Feed(keys);
}

bool KeyQueue::TakeBreak() {
  if (!ended_) Take(input_.WaitForInput(std::chrono::microseconds(0)));
  const bool broken = std::any_of(keys_.begin(), keys_.end(), IsBreakKey);
  if (broken) keys_.clear();
  return broken;
}

void KeyQueue::TakeEvent(const KeyEvent& event) {
  if (!event.beep) {
    keys_.push_back(event.key);
  } else if (beep_) {
    beep_();
  }
}

void KeyQueue::DrainDecoder() {
  while (const std::optional<KeyEvent> event = decoder_.Next()) TakeEvent(*event);
}

void KeyQueue::Take(KeyInput::Input input) {
  Feed(input.bytes);
  for (const KeyEvent& event : input.events) TakeEvent(event);
  // Nothing can follow the held bytes now, so they are settled without the pause, and only once.
  if (input.ended && !ended_) {
    decoder_.Expire();
    DrainDecoder();
    ended_ = true;
  }
}

void KeyQueue::Wait(std::chrono::microseconds timeout) {
  if (decoder_.Incomplete()) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(lastByte_ + kEscapePause - input_.Now());
    if (left.count() <= 0) {
      decoder_.Expire();
      DrainDecoder();
      return;
    }
    // With 40 ms gone since the last byte, 70 ms are left: an unlimited or 200 ms wait becomes 70
    // ms, a 20 ms wait stays.
    if (timeout.count() < 0 || timeout > left) timeout = left;
  }
  Take(input_.WaitForInput(timeout));
}

std::optional<Key> KeyQueue::ReadKey(const std::function<void()>& beforeEachWait) {
  for (;;) {
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (ended_) return std::nullopt;
    if (beforeEachWait) beforeEachWait();
    Wait(kNoTimeLimit);
  }
}

bool KeyQueue::KeyWaiting() {
  if (keys_.empty() && !ended_) {
    Take(input_.WaitForInput(std::chrono::microseconds(0)));
    // Polling does not go through Wait, so without this check a caller that only polls would not
    // see a lone Esc.
    if (keys_.empty() && decoder_.Incomplete() && input_.Now() - lastByte_ >= kEscapePause) {
      decoder_.Expire();
      DrainDecoder();
    }
  }
  return !keys_.empty() || ended_;
}

void KeyQueue::Drop() {
  keys_.clear();
  decoder_.Clear();
}

bool KeyQueue::WaitWhileTooSmall(const std::function<bool()>& tooSmall) {
  const std::size_t keysBefore = keys_.size();
  bool waited = false;
  while (tooSmall()) {
    waited = true;
    Wait(kNoTimeLimit);
    // Only keys queued since the call count: an earlier Ctrl+C stays for ReadKey.
    const bool broken =
        std::any_of(keys_.begin() + static_cast<std::ptrdiff_t>(keysBefore), keys_.end(), IsBreakKey);
    if (broken || ended_) throw BreakRequested{};
  }
  if (waited) {
    keys_.resize(std::min(keys_.size(), keysBefore));
    decoder_.Clear();
  }
  return waited;
}

}  // namespace zolma
