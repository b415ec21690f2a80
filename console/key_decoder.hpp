// Bytes from a terminal (xterm and its kin, in either cursor-key mode) to PC
// keys. Pure: the caller feeds what it read and tells it when a pause came.
//
// Alt with a key comes as ESC and the key: the terminal device turns on
// "meta sends escape" (DECSET 1036) for that. A terminal that sets the
// eighth bit for Alt instead is read as follows.
// - UTF-8, the byte sent as it is: Alt+a is 0xE1, Alt+A 0xC1. Such a byte
//   from 0xC0 on that begins no UTF-8 character (one that never begins one,
//   or a first byte that no continuation byte follows before the next key or
//   the pause) is Alt with the letter of its low seven bits, which the line
//   editor refuses with a beep; anything else there beeps as a broken
//   character. A character typed is not taken for it: its continuation
//   bytes follow at once, well within the pause.
// - UTF-8, the byte encoded as a character (xterm's default with its meta
//   mode off): Alt+a arrives as "á", C3 A1, exactly what a key that types á
//   sends. The two cannot be told apart, and the letter is typed; only the
//   meta mode keeps Alt from typing.
// - 8-bit terminals (CP437, Latin-1): 0xE1 is a letter of the set, typed on
//   many keyboards; it is taken as that letter.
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
    // Without UTF-8: each byte from 128 on is a Latin-1 character, taken as
    // the CP437 byte of the same letter (Cp437ForLatin1), or a beep.
    bool latin1 = false;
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
  void StartCharacter(std::uint8_t lead);
  // A UTF-8 character broke off: after its first byte alone it was a byte
  // with the eighth bit set (EmitEightBitByte), after more a beep.
  void EndBrokenCharacter();
  // A byte from 128 on that is no character on a UTF-8 terminal.
  void EmitEightBitByte(std::uint8_t byte);

  Options options_;
  State state_ = State::kGround;
  std::string parameters_;  // parameter and intermediate bytes of the sequence
  bool overlong_ = false;
  char32_t codePoint_ = 0;
  int continuationsLeft_ = 0;
  std::uint8_t leadByte_ = 0;
  bool continuationsTaken_ = false;
  char32_t smallest_ = 0;  // the least code point of that length (longer forms are invalid)
  bool afterCarriageReturn_ = false;
  std::deque<KeyEvent> events_;
};

}  // namespace zolma
