// A console device for tests: keys come from a script, every shown frame is
// recorded, and the end of the script reads as the end of input, so a test
// can never hang waiting for a key. A typed key is typed once the program
// waits for it (it is never already waiting, so the program shows its screen
// before each); a pasted key is waiting already, as a paste or keys typed
// ahead are.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_device.hpp"

namespace zolma {

class ScriptedDevice : public ConsoleDevice {
 public:
  struct Frame {
    Screen screen;
    CursorView cursor;
    std::chrono::microseconds at;  // time waited on this device before the frame
  };

  ScriptedDevice() = default;
  explicit ScriptedDevice(std::string_view typed) { Type(typed); }

  // Each byte is one key; "\n" is typed as Enter (13).
  void Type(std::string_view typed);
  void Press(Key key);
  // The same keys, waiting before the program asks for them.
  void Paste(std::string_view pasted);
  // Keys that come only after the program has dropped the keys typed so far
  // (DropTypedKeys keeps them), as an answer to "Hit any key" does.
  void TypeLater(std::string_view typed);

  void Show(const Screen& screen, const CursorView& cursor) override;
  void CursorText(std::string_view text) override;
  std::optional<Key> ReadKey() override;
  bool KeyWaiting() override;
  void DropTypedKeys() override;
  void Beep() override;
  void Wait(std::chrono::microseconds duration) override;

  const std::vector<Frame>& frames() const { return frames_; }
  const Frame& LastFrame() const { return frames_.back(); }
  int beeps() const { return beeps_; }
  std::chrono::microseconds waited() const { return waited_; }
  const std::string& cursorText() const { return cursorText_; }
  std::size_t KeysLeft() const { return keys_.size(); }

 private:
  struct ScriptKey {
    Key key;
    bool pasted;
  };
  void Add(Key key, bool pasted);
  std::deque<ScriptKey> keys_;
  std::optional<std::size_t> laterFrom_;  // index of the first key typed later
  std::vector<Frame> frames_;
  std::string cursorText_;
  int beeps_ = 0;
  std::chrono::microseconds waited_{0};
};

}  // namespace zolma
