/*
 * Checks how screen bytes, attributes and key presses are translated between the PC and the
 * Windows console, using literal values only and no console handle. Each test walks a table and
 * calls one translation function, so the tests share no state and can run in any order. Screen
 * bytes go through ConsoleGlyph and ConsoleAttribute, key presses through KeyOfConsolePress. A
 * press has three outcomes: no event, an event with a key, or an event that only beeps.
 */
#include "host/windows/console_translation.hpp"

#include <gtest/gtest.h>

namespace zolma {
namespace {

// The bits Windows sets in a key event's dwControlKeyState, with the same values as SHIFT_PRESSED,
// LEFT_CTRL_PRESSED and the rest, so they combine with |.
constexpr std::uint32_t kShift = 0x10, kLeftCtrl = 0x08, kRightCtrl = 0x04, kLeftAlt = 0x02, kRightAlt = 0x01;

TEST(ConsoleCells, GlyphsAreTheCp437Table) {
  struct Case {
    std::uint8_t byte;
    char16_t glyph;
  };
  // Covers the edges of the table: byte 0 is a blank, 1 and 127 have glyphs although they are
  // control codes, and 255 is a no-break space, not an ordinary one.
  const Case cases[] = {{0, u' '},        {1, u'\u263A'},   {'A', u'A'},      {127, u'\u2302'},
                        {128, u'\u00C7'}, {176, u'\u2591'}, {201, u'\u2554'}, {205, u'\u2550'},
                        {219, u'\u2588'}, {255, u'\u00A0'}};
  for (const Case& c : cases) EXPECT_EQ(ConsoleGlyph(c.byte), c.glyph) << int(c.byte);
}

// The console has no blink: bit 7 would make the background bright, so
// blinking text shows steady in its own colours.
TEST(ConsoleCells, AttributesKeepTheirColoursAndLoseBlink) {
  struct Case {
    std::uint8_t pc;
    std::uint16_t console;
  };
  // The expected value is the attribute with bit 7 cleared: 0x9F & 0x7F = 0x1F. Bit 3, the bright
  // foreground, has to survive, as 0x0F shows.
  const Case cases[] = {{0x07, 0x07}, {0x0F, 0x0F}, {0x1E, 0x1E}, {0x70, 0x70},
                        {0x8F, 0x0F}, {0x9F, 0x1F}, {0xFF, 0x7F}, {0x00, 0x00}};
  for (const Case& c : cases) EXPECT_EQ(ConsoleAttribute(c.pc), c.console) << int(c.pc);
}

TEST(ConsoleKeys, PressesAreThePcKeys) {
  struct Case {
    const char* what;
    ConsoleKeyPress press;
    // Empty when the press must give no event at all, which is not the same as a beep.
    std::optional<Key> key;
  };
  // Neither the virtual key nor the character is enough alone. Alt+Z arrives with character 0 and
  // is known by its virtual key, while e acute arrives with virtual key 0 and is known by its
  // character.
  const Case cases[] = {
      {"letter", {true, 'A', u'a', 0}, Key::Character('a')},
      {"capital", {true, 'A', u'A', kShift}, Key::Character('A')},
      {"Enter", {true, 0x0D, u'\r', 0}, kEnterKey},
      {"Backspace", {true, 0x08, u'\b', 0}, kBackspaceKey},
      {"Ctrl+Backspace", {true, 0x08, 0x7F, kLeftCtrl}, kBackspaceKey},
      {"Tab", {true, 0x09, u'\t', 0}, kTabKey},
      {"Esc without a character", {true, 0x1B, 0, 0}, kEscKey},
      {"Esc", {true, 0x1B, 0x1B, 0}, kEscKey},
      {"Ctrl+C", {true, 'C', 3, kLeftCtrl}, Key::Ctrl('c')},
      {"Ctrl+A", {true, 'A', 1, kRightCtrl}, Key::Ctrl('a')},
      {"Ctrl+Break", {true, 0x03, 0, kLeftCtrl}, Key{Key::kCtrlBreak}},
      {"Up", {true, 0x26, 0, 0}, Key{Key::kUp}},
      {"Down", {true, 0x28, 0, 0}, Key{Key::kDown}},
      {"Left", {true, 0x25, 0, 0}, Key{Key::kLeft}},
      {"Right", {true, 0x27, 0, 0}, Key{Key::kRight}},
      {"Ctrl+Left", {true, 0x25, 0, kLeftCtrl}, Key{Key::kCtrlLeft}},
      {"Ctrl+Right", {true, 0x27, 0, kRightCtrl}, Key{Key::kCtrlRight}},
      {"Home", {true, 0x24, 0, 0}, Key{Key::kHome}},
      {"End", {true, 0x23, 0, 0}, Key{Key::kEnd}},
      {"Ctrl+Home", {true, 0x24, 0, kLeftCtrl}, Key{Key::kCtrlHome}},
      {"Ctrl+End", {true, 0x23, 0, kLeftCtrl}, Key{Key::kCtrlEnd}},
      {"Insert", {true, 0x2D, 0, 0}, Key{Key::kInsert}},
      {"Delete", {true, 0x2E, 0, 0}, Key{Key::kDelete}},
      {"F1", {true, 0x70, 0, 0}, Key::Function(1)},
      {"F12", {true, 0x7B, 0, 0}, Key::Function(12)},
      {"Alt+A", {true, 'A', u'a', kLeftAlt}, Key::Alt('a')},
      {"Alt+Z", {true, 'Z', 0, kRightAlt}, Key::Alt('z')},
      // AltGr is Ctrl and Alt together: the character it types.
      {"AltGr+Q", {true, 'Q', u'@', kLeftCtrl | kRightAlt}, Key::Character('@')},
      {"e acute", {true, 0, u'\u00E9', 0}, Key::Character(0x82)},
      {"double frame corner", {true, 0, u'\u2554', 0}, Key::Character(201)},
      {"release", {false, 'A', u'a', 0}, std::nullopt},
      {"Shift alone", {true, 0x10, 0, kShift}, std::nullopt},
      {"Ctrl alone", {true, 0x11, 0, kLeftCtrl}, std::nullopt},
      {"low half of a pair", {true, 0, 0xDE00, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<KeyEvent> event = KeyOfConsolePress(c.press);
    // The continue is needed because c.key is empty here and is dereferenced below.
    if (!c.key) {
      EXPECT_FALSE(event) << c.what;
      continue;
    }
    ASSERT_TRUE(event) << c.what;
    EXPECT_FALSE(event->beep) << c.what;
    EXPECT_EQ(event->key, *c.key) << c.what;
  }
}

// A character CP437 lacks, or the glyph of a control byte, types nothing but
// a beep; a character beyond UTF-16's first plane beeps once, at its first half.
TEST(ConsoleKeys, CharactersWithoutAPcByteBeep) {
  // U+263A and U+2302 are what ConsoleGlyph gives for bytes 1 and 127, so typing is not simply
  // that table reversed. 0xD83D is the first half of a pair; the second half gives no event in the
  // table above, hence one beep for the pair.
  const char16_t beeping[] = {u'\u20AC', u'\u263A', u'\u2302', 0xD83D};
  for (char16_t c : beeping) {
    const std::optional<KeyEvent> event = KeyOfConsolePress(ConsoleKeyPress{true, 0, c, 0});
    ASSERT_TRUE(event) << int(c);
    EXPECT_TRUE(event->beep) << int(c);
  }
}

}  // namespace
}  // namespace zolma
