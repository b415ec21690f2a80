// PC keys as the console's line editor sees them: a character byte, or a
// named key. The console knows nothing of terminals.
#pragma once

#include <cstdint>

namespace zolma {

struct Key {
  // Codes 0 to 255 are character bytes, control bytes included: 13 Enter,
  // 8 Backspace, 9 Tab, 27 Esc, 3 Ctrl+C, 1 to 26 the Ctrl letters.
  enum Named : int {
    kUp = 0x100,
    kDown,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kInsert,
    kDelete,
    kCtrlLeft,
    kCtrlRight,
    kCtrlHome,
    kCtrlEnd,
    kCtrlBreak,
    kF1,
    kF12 = kF1 + 11,
    kAltA = 0x140,  // Alt with a letter: kAltA + (letter - 'A')
    kAltZ = kAltA + 25,
  };

  int code = 0;

  static constexpr Key Character(std::uint8_t byte) { return Key{byte}; }
  static constexpr Key Ctrl(char letter) { return Key{(letter | 0x20) - 'a' + 1}; }
  static constexpr Key Function(int number) { return Key{kF1 + number - 1}; }
  static constexpr Key Alt(char letter) { return Key{kAltA + ((letter | 0x20) - 'a')}; }

  constexpr bool IsCharacter() const { return code >= 0 && code < 0x100; }
  constexpr bool operator==(const Key&) const = default;
};

inline constexpr Key kEnterKey{13};
inline constexpr Key kBackspaceKey{8};
inline constexpr Key kTabKey{9};
inline constexpr Key kEscKey{27};

}  // namespace zolma
