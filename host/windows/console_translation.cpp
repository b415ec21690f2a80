#include "host/windows/console_translation.hpp"

#include "text/cp437.hpp"

namespace zolma {
namespace {

// Virtual key codes and control-key state bits of the console's key events.
constexpr std::uint16_t kVkCancel = 0x03;  // Ctrl+Break
constexpr std::uint16_t kVkBack = 0x08;
constexpr std::uint16_t kVkTab = 0x09;
constexpr std::uint16_t kVkReturn = 0x0D;
constexpr std::uint16_t kVkEscape = 0x1B;
constexpr std::uint16_t kVkEnd = 0x23;
constexpr std::uint16_t kVkHome = 0x24;
constexpr std::uint16_t kVkLeft = 0x25;
constexpr std::uint16_t kVkUp = 0x26;
constexpr std::uint16_t kVkRight = 0x27;
constexpr std::uint16_t kVkDown = 0x28;
constexpr std::uint16_t kVkInsert = 0x2D;
constexpr std::uint16_t kVkDelete = 0x2E;
constexpr std::uint16_t kVkF1 = 0x70;
constexpr std::uint16_t kVkF12 = 0x7B;

constexpr std::uint32_t kRightAlt = 0x01;
constexpr std::uint32_t kLeftAlt = 0x02;
constexpr std::uint32_t kRightCtrl = 0x04;
constexpr std::uint32_t kLeftCtrl = 0x08;

KeyEvent Pressed(Key key) { return KeyEvent{key, false}; }

std::optional<KeyEvent> NamedKey(std::uint16_t virtualKey, bool ctrl) {
  switch (virtualKey) {
    case kVkUp:
      return Pressed(Key{Key::kUp});
    case kVkDown:
      return Pressed(Key{Key::kDown});
    case kVkLeft:
      return Pressed(Key{ctrl ? Key::kCtrlLeft : Key::kLeft});
    case kVkRight:
      return Pressed(Key{ctrl ? Key::kCtrlRight : Key::kRight});
    case kVkHome:
      return Pressed(Key{ctrl ? Key::kCtrlHome : Key::kHome});
    case kVkEnd:
      return Pressed(Key{ctrl ? Key::kCtrlEnd : Key::kEnd});
    case kVkInsert:
      return Pressed(Key{Key::kInsert});
    case kVkDelete:
      return Pressed(Key{Key::kDelete});
    case kVkCancel:
      return Pressed(Key{Key::kCtrlBreak});
    default:
      break;
  }
  if (virtualKey >= kVkF1 && virtualKey <= kVkF12) return Pressed(Key::Function(virtualKey - kVkF1 + 1));
  return std::nullopt;
}

}  // namespace

char16_t ConsoleGlyph(std::uint8_t character) {
  return static_cast<char16_t>(Cp437Glyph(character));
}

std::uint16_t ConsoleAttribute(std::uint8_t attribute) { return attribute & 0x7F; }

std::optional<KeyEvent> KeyOfConsolePress(const ConsoleKeyPress& press) {
  if (!press.down) return std::nullopt;
  const bool ctrl = (press.controlState & (kLeftCtrl | kRightCtrl)) != 0;
  const bool alt = (press.controlState & (kLeftAlt | kRightAlt)) != 0;
  // The editing keys by their key, whatever character a layout or a console
  // gives them (some give Esc no character, some give Ctrl+Backspace DEL).
  switch (press.virtualKey) {
    case kVkEscape:
      return Pressed(kEscKey);
    case kVkBack:
      return Pressed(kBackspaceKey);
    case kVkTab:
      return Pressed(kTabKey);
    case kVkReturn:
      if (!ctrl) return Pressed(kEnterKey);
      break;
    default:
      break;
  }
  // Alt with a letter; Ctrl and Alt together are AltGr, which types a character.
  if (alt && !ctrl && press.virtualKey >= 'A' && press.virtualKey <= 'Z') {
    return Pressed(Key::Alt(static_cast<char>(press.virtualKey)));
  }
  if (press.character == 0) return NamedKey(press.virtualKey, ctrl);
  const char16_t c = press.character;
  if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;  // the second half of a pair: beeped at the first
  if (c >= 0xD800 && c <= 0xDBFF) return KeyEvent{Key{}, true};
  if (c == 127) return Pressed(kBackspaceKey);
  if (c < 128) return Pressed(Key::Character(static_cast<std::uint8_t>(c)));
  const std::optional<std::uint8_t> pc = Cp437Byte(c);
  // The glyphs of the control bytes type no control.
  if (!pc || *pc < 32 || *pc == 127) return KeyEvent{Key{}, true};
  return Pressed(Key::Character(*pc));
}

}  // namespace zolma
