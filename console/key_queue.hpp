// The keys a device has read and not yet given out, whatever it reads them
// from: terminal bytes through the key decoder, or keys the host decoded
// itself (console events). The device supplies only the wait for input; the
// escape pause, the beeps and the rule of keys typed at a screen too small
// are written here once.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.hpp"
#include "console/keys.hpp"

namespace zolma {

// Held bytes (an ESC alone, a part of a sequence or of a UTF-8 character)
// with nothing behind them for this long stand as they are. A slow link (a
// modem, ssh across the world) splits a key's sequence with pauses of up to
// 100 ms; an Esc pressed alone still answers within about a tenth of a second.
inline constexpr std::chrono::milliseconds kEscapePause{110};
// A wait with no limit.
inline constexpr std::chrono::microseconds kNoTimeLimit{-1};

// A wait's limit in whole milliseconds, rounded up so that a wait never ends
// before the time; -1 for no limit.
inline int TimeoutMilliseconds(std::chrono::microseconds timeout) {
  if (timeout.count() < 0) return -1;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(timeout).count());
}

// What a device reads keys from.
class KeyInput {
 public:
  using Clock = std::chrono::steady_clock;

  // What one wait brought.
  struct Input {
    std::string bytes;             // terminal bytes, for the decoder
    std::vector<KeyEvent> events;  // keys and beeps the host decoded itself
    bool ended = false;            // no input can ever come again
  };

  virtual ~KeyInput() = default;
  // Waits up to timeout (kNoTimeLimit: no limit) for input and gives what
  // came; it may come back early with nothing (woken by a signal).
  virtual Input WaitForInput(std::chrono::microseconds timeout) = 0;
  virtual Clock::time_point Now() const { return Clock::now(); }
};

class KeyQueue {
 public:
  // beep: called for each character typed that has no CP437 byte.
  KeyQueue(KeyInput& input, KeyDecoder::Options decoding, std::function<void()> beep = {});

  // Bytes from here on are decoded so; held bytes and keys stay.
  void SetDecoding(KeyDecoder::Options decoding);
  // Bytes the device read outside a wait of the queue's.
  void Feed(std::string_view bytes);
  // Bytes typed before the program took the terminal, while the terminal
  // still turned Enter's CR into LF: each LF among them is Enter.
  void FeedTypedAhead(std::string_view bytes);
  // Whether Ctrl+C or Ctrl+Break has been typed, looked for without waiting
  // among the keys read and those the input holds; once found the keys read
  // are dropped. The end of input is no Break here.
  bool TakeBreak();

  // The next key, waited for; none at the end of input. beforeEachWait runs
  // before each wait (a device's signals, a redraw after a resize).
  std::optional<Key> ReadKey(const std::function<void()>& beforeEachWait = {});
  // Whether a key is waiting (or the input has ended), without waiting.
  bool KeyWaiting();
  // Drops the keys read and the bytes held.
  void Drop();
  bool ended() const { return ended_; }

  // While tooSmall() (called before each wait; it draws the notice) is true,
  // waits for input. Ctrl+C, Ctrl+Break and the end of input end the program
  // (BreakRequested); the other keys typed meanwhile were typed at a screen
  // the user could not see, and are dropped. True when it waited.
  bool WaitWhileTooSmall(const std::function<bool()>& tooSmall);

 private:
  // One wait of up to timeout, shortened to the escape pause while bytes are
  // held; the held bytes stand alone once the pause has passed.
  void Wait(std::chrono::microseconds timeout);
  void Take(KeyInput::Input input);
  void TakeEvent(const KeyEvent& event);
  void DrainDecoder();

  KeyInput& input_;
  KeyDecoder decoder_;
  std::function<void()> beep_;
  std::deque<Key> keys_;
  bool ended_ = false;
  KeyInput::Clock::time_point lastByte_{};
};

}  // namespace zolma
