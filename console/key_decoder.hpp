// Bytes from a terminal (xterm and its kin, in either cursor-key mode) to PC
// keys. Pure: the caller feeds what it read and tells it when a pause came.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/keys.hpp"

namespace zolma {

// A decoded key, or a beep for a character typed that has no CP437 byte (or
// bytes that are no character at all).
struct KeyEvent {
  Key key{};
  bool beep = false;
  bool operator==(const KeyEvent&) const = default;
};

class KeyDecoder {
 public:
  struct Options {
    bool utf8 = false;  // multi-byte characters are UTF-8, else each byte is a CP437 character
    // Input from a file or a line-buffered terminal: LF, CR and CR LF are each
    // one Enter. On a raw terminal Enter is CR and LF is Ctrl+J.
    bool lineEndsAreEnter = false;
  };

  KeyDecoder() = default;
  explicit KeyDecoder(Options options) : options_(options) {}

  void Feed(std::string_view bytes);
  std::optional<KeyEvent> Next();

  // Bytes are held that may begin a longer sequence (an ESC alone, a part of
  // an ESC-sequence or of a UTF-8 character): the caller waits a little for
  // more, and calls Expire when none came.
  bool Incomplete() const { return state_ != State::kGround; }
  // The pause came: a lone ESC is Esc, ESC O is Alt+O, anything else held is
  // dropped (with a beep for a cut UTF-8 character).
  void Expire();
  // Forgets held bytes and keys not yet taken.
  void Clear();

 private:
  enum class State { kGround, kEscape, kCsi, kSs3, kLinuxFunction, kUtf8 };
  static constexpr std::size_t kParameterLimit = 16;

  void Take(std::uint8_t byte);
  void TakeGround(std::uint8_t byte);
  void TakeSequenceByte(std::uint8_t byte);
  void Emit(Key key) { events_.push_back(KeyEvent{key, false}); }
  void EmitBeep() { events_.push_back(KeyEvent{Key{}, true}); }
  void FinishSequence(std::uint8_t final);

  Options options_;
  State state_ = State::kGround;
  std::string parameters_;  // parameter and intermediate bytes of the sequence
  bool overlong_ = false;
  char32_t codePoint_ = 0;
  int continuationsLeft_ = 0;
  char32_t smallest_ = 0;  // the least code point of that length (longer forms are invalid)
  bool afterCarriageReturn_ = false;
  std::deque<KeyEvent> events_;
};

}  // namespace zolma
