#include "console/key_decoder.hpp"

#include "text/cp437.hpp"
#include "text/latin1.hpp"

namespace zolma {
namespace {

constexpr std::uint8_t kEscape = 27;

std::optional<Key> TildeKey(std::string_view number) {
  struct Entry {
    std::string_view number;
    int code;
  };
  static constexpr Entry kTable[] = {
      {"1", Key::kHome},       {"2", Key::kInsert},     {"3", Key::kDelete},
      {"4", Key::kEnd},        {"7", Key::kHome},       {"8", Key::kEnd},
      {"11", Key::kF1},        {"12", Key::kF1 + 1},    {"13", Key::kF1 + 2},
      {"14", Key::kF1 + 3},    {"15", Key::kF1 + 4},    {"17", Key::kF1 + 5},
      {"18", Key::kF1 + 6},    {"19", Key::kF1 + 7},    {"20", Key::kF1 + 8},
      {"21", Key::kF1 + 9},    {"23", Key::kF1 + 10},   {"24", Key::kF1 + 11},
  };
  for (const Entry& entry : kTable) {
    if (entry.number == number) return Key{entry.code};
  }
  return std::nullopt;
}

// A key with a letter as its final byte: the cursor keys, Home, End and, after
// ESC O, F1 to F4. "1;5" (or the older "5") is Ctrl.
std::optional<Key> LetterKey(std::uint8_t final, std::string_view parameters, bool ss3) {
  const bool plain = parameters.empty() || parameters == "1";
  const bool ctrl = parameters == "1;5" || parameters == "5";
  switch (final) {
    case 'A': return plain ? std::optional<Key>(Key{Key::kUp}) : std::nullopt;
    case 'B': return plain ? std::optional<Key>(Key{Key::kDown}) : std::nullopt;
    case 'C':
      if (plain) return Key{Key::kRight};
      if (ctrl) return Key{Key::kCtrlRight};
      return std::nullopt;
    case 'D':
      if (plain) return Key{Key::kLeft};
      if (ctrl) return Key{Key::kCtrlLeft};
      return std::nullopt;
    case 'H':
      if (plain) return Key{Key::kHome};
      if (ctrl) return Key{Key::kCtrlHome};
      return std::nullopt;
    case 'F':
      if (plain) return Key{Key::kEnd};
      if (ctrl) return Key{Key::kCtrlEnd};
      return std::nullopt;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      if (ss3 && parameters.empty()) return Key::Function(final - 'P' + 1);
      return std::nullopt;
    default:
      break;
  }
  if (!ss3 || !parameters.empty()) return std::nullopt;
  // rxvt's Ctrl+Right and Ctrl+Left; its Ctrl+Up and Ctrl+Down (a and b)
  // have no PC key here, like xterm's.
  if (final == 'c') return Key{Key::kCtrlRight};
  if (final == 'd') return Key{Key::kCtrlLeft};
  // The keypad in application mode, left on by an earlier program: Enter,
  // the digits and the signs type what the keypad shows.
  if (final == 'M') return kEnterKey;
  if (final >= 'p' && final <= 'y') return Key::Character(static_cast<std::uint8_t>('0' + final - 'p'));
  static constexpr std::string_view kSigns = "*+,-./";
  if (final >= 'j' && final <= 'o') return Key::Character(static_cast<std::uint8_t>(kSigns[final - 'j']));
  if (final == 'X') return Key::Character('=');
  return std::nullopt;
}

// rxvt's Ctrl with Home and End ("ESC [ 7 ^", "ESC [ 8 ^"; 1 and 4 as for "~").
std::optional<Key> CaretKey(std::string_view number) {
  if (number == "7" || number == "1") return Key{Key::kCtrlHome};
  if (number == "8" || number == "4") return Key{Key::kCtrlEnd};
  return std::nullopt;
}

bool IsLetter(std::uint8_t byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

constexpr std::uint8_t kMetaBit = 0x80;

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  for (char c : bytes) Take(static_cast<std::uint8_t>(c));
}

std::optional<KeyEvent> KeyDecoder::Next() {
  if (events_.empty()) return std::nullopt;
  KeyEvent event = events_.front();
  events_.pop_front();
  return event;
}

void KeyDecoder::Expire() {
  switch (state_) {
    case State::kEscape:
      Emit(kEscKey);
      break;
    case State::kSs3:
      if (parameters_.empty()) Emit(Key::Alt('O'));
      break;
    case State::kUtf8:
      EndBrokenCharacter();
      break;
    default:
      break;
  }
  state_ = State::kGround;
}

void KeyDecoder::EndBrokenCharacter() {
  if (!continuationsTaken_) {
    EmitEightBitByte(leadByte_);
  } else {
    EmitBeep();
  }
}

void KeyDecoder::EmitEightBitByte(std::uint8_t byte) {
  const std::uint8_t low = byte & static_cast<std::uint8_t>(~kMetaBit);
  if (byte >= 0xC0 && IsLetter(low)) {
    Emit(Key::Alt(static_cast<char>(low)));
  } else {
    EmitBeep();
  }
}

void KeyDecoder::Clear() {
  state_ = State::kGround;
  events_.clear();
  afterCarriageReturn_ = false;
}

void KeyDecoder::Take(std::uint8_t byte) {
  switch (state_) {
    case State::kGround:
      TakeGround(byte);
      return;
    case State::kEscape:
      if (byte == '[' || byte == 'O') {
        state_ = byte == '[' ? State::kCsi : State::kSs3;
        parameters_.clear();
        overlong_ = false;
      } else if (byte == kEscape) {
        Emit(kEscKey);  // the first ESC stood alone; the second may begin a sequence
      } else if (IsLetter(byte)) {
        Emit(Key::Alt(static_cast<char>(byte)));
        state_ = State::kGround;
      } else if (byte < 32 || byte >= 127) {
        // A control (Ctrl+C above all) or a character right behind ESC is never lost.
        state_ = State::kGround;
        TakeGround(byte);
      } else {
        state_ = State::kGround;  // Alt with a sign: no PC key
      }
      return;
    case State::kCsi:
    case State::kSs3:
    case State::kLinuxFunction:
      TakeSequenceByte(byte);
      return;
    case State::kUtf8:
      if ((byte & 0xC0) != 0x80) {
        EndBrokenCharacter();
        state_ = State::kGround;
        TakeGround(byte);
        return;
      }
      continuationsTaken_ = true;
      codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
      if (--continuationsLeft_ > 0) return;
      state_ = State::kGround;
      {
        const bool valid = codePoint_ >= smallest_ && codePoint_ <= 0x10FFFF &&
                           !(codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF);
        const auto pc = valid ? Cp437Byte(codePoint_) : std::nullopt;
        // The glyphs of the control bytes type no control.
        if (pc && !(*pc < 32 || *pc == 127)) {
          Emit(Key::Character(*pc));
        } else {
          EmitBeep();
        }
      }
      return;
  }
}

void KeyDecoder::TakeGround(std::uint8_t byte) {
  const bool afterCr = afterCarriageReturn_;
  afterCarriageReturn_ = false;
  if (byte == kEscape) {
    state_ = State::kEscape;
  } else if (byte == '\r') {
    Emit(kEnterKey);
    afterCarriageReturn_ = options_.lineEndsAreEnter;
  } else if (byte == '\n' && options_.lineEndsAreEnter) {
    if (!afterCr) Emit(kEnterKey);
  } else if (byte == 127) {
    Emit(kBackspaceKey);
  } else if (byte < 128 || (!options_.utf8 && !options_.latin1)) {
    Emit(Key::Character(byte));
  } else if (!options_.utf8) {
    if (const std::optional<std::uint8_t> pc = Cp437ForLatin1(byte)) {
      Emit(Key::Character(*pc));
    } else {
      EmitBeep();
    }
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    StartCharacter(byte);
  } else {
    // A stray continuation byte, or one that never begins UTF-8 (0xC0, 0xC1,
    // from 0xF5 on): an eighth bit set by Alt, or a beep.
    EmitEightBitByte(byte);
  }
}

void KeyDecoder::StartCharacter(std::uint8_t byte) {
  leadByte_ = byte;
  continuationsTaken_ = false;
  if (byte <= 0xDF) {
    state_ = State::kUtf8;
    codePoint_ = byte & 0x1F;
    continuationsLeft_ = 1;
    smallest_ = 0x80;
  } else if (byte <= 0xEF) {
    state_ = State::kUtf8;
    codePoint_ = byte & 0x0F;
    continuationsLeft_ = 2;
    smallest_ = 0x800;
  } else {
    state_ = State::kUtf8;
    codePoint_ = byte & 0x07;
    continuationsLeft_ = 3;
    smallest_ = 0x10000;
  }
}

void KeyDecoder::TakeSequenceByte(std::uint8_t byte) {
  if (byte == kEscape) {
    state_ = State::kEscape;  // the sequence broke off; a new one begins
    return;
  }
  if (byte < 0x20 || byte >= 0x7F) {
    // Not part of any sequence: the broken sequence is dropped, the byte is a key.
    state_ = State::kGround;
    TakeGround(byte);
    return;
  }
  if (state_ == State::kLinuxFunction) {
    // The Linux console's F1 to F5: ESC [ [ A to E.
    if (byte >= 'A' && byte <= 'E') Emit(Key::Function(byte - 'A' + 1));
    state_ = State::kGround;
    return;
  }
  if (byte == '$' && state_ == State::kCsi && !parameters_.empty() &&
      parameters_.find_first_not_of("0123456789") == std::string::npos) {
    // rxvt ends Shift with Home, End, Ins and Del in '$', which would
    // otherwise wait for a final byte and take the next key for it.
    state_ = State::kGround;
    return;
  }
  if (byte < 0x40) {
    if (parameters_.size() < kParameterLimit) {
      parameters_.push_back(static_cast<char>(byte));
    } else {
      overlong_ = true;
    }
    return;
  }
  FinishSequence(byte);
}

void KeyDecoder::FinishSequence(std::uint8_t final) {
  const bool ss3 = state_ == State::kSs3;
  state_ = State::kGround;
  if (!ss3 && final == '[' && parameters_.empty()) {
    state_ = State::kLinuxFunction;
    return;
  }
  if (overlong_) return;
  std::optional<Key> key;
  if (final == '~') {
    if (!ss3) key = TildeKey(parameters_);
  } else if (final == '^') {
    if (!ss3) key = CaretKey(parameters_);
  } else {
    key = LetterKey(final, parameters_, ss3);
  }
  if (key) Emit(*key);
}

}  // namespace zolma
