/*
 * Plays scripted keys from one queue and records what the program shows. An optional index marks
 * where the later keys start, and reading and dropping keep it in step with the queue. Waits only
 * add to a sum, which each frame is stamped with.
 */
#include "support/scripted_device.hpp"

namespace zolma {

void ScriptedDevice::Type(std::string_view typed) {
  for (const char c : typed) Press(c == '\n' ? kEnterKey : Key::Character(static_cast<std::uint8_t>(c)));
}

void ScriptedDevice::Press(Key key) { Add(key, false); }

void ScriptedDevice::Paste(std::string_view pasted) {
  for (const char c : pasted) Add(c == '\n' ? kEnterKey : Key::Character(static_cast<std::uint8_t>(c)), true);
}

void ScriptedDevice::Add(Key key, bool pasted) { keys_.push_back(ScriptKey{key, pasted}); }

void ScriptedDevice::TypeLater(std::string_view typed) {
  // A second call before the drop keeps the first mark, so both texts count as later.
  if (!laterFrom_) laterFrom_ = keys_.size();
  Type(typed);
}

void ScriptedDevice::Show(const Screen& screen, const CursorView& cursor) {
  frames_.push_back(Frame{screen, cursor, waited_});
}

void ScriptedDevice::CursorText(std::string_view text) { cursorText_.append(text); }

std::optional<Key> ScriptedDevice::ReadKey() {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front().key;
  keys_.pop_front();
  if (laterFrom_) laterFrom_ = *laterFrom_ > 0 ? *laterFrom_ - 1 : 0;
  return key;
}

bool ScriptedDevice::KeyWaiting() {
  // The mark counts the keys in front of it, so above 0 it also proves that front() exists.
  const bool next = laterFrom_ ? *laterFrom_ > 0 : !keys_.empty();
  return next && keys_.front().pasted;
}

void ScriptedDevice::DropTypedKeys() {
  const std::size_t typed = laterFrom_.value_or(keys_.size());
  keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(typed));
  laterFrom_.reset();
}

void ScriptedDevice::Beep() { ++beeps_; }

void ScriptedDevice::Wait(std::chrono::microseconds duration) { waited_ += duration; }

}  // namespace zolma
