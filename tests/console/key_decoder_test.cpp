/*
 * Checks how KeyDecoder turns the bytes of a terminal or a file into keys and beeps. Bytes go in
 * through Feed, finished events come out through Next, and Expire stands for the pause after which
 * held bytes can no longer be part of a longer sequence. One table of byte strings is run whole,
 * cut in two at each place and byte by byte, always with the same keys expected. The other tests
 * cover pauses inside a sequence, Latin-1 input, held bytes and Clear.
 */
#include "console/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zolma {
namespace {

}  // namespace

// GoogleTest finds PrintTo by the namespace of its argument, so it has to stand in zolma itself.
// In the unnamed namespace it would not be found, and failures would not print events this way;
// hence that namespace is closed above and opened again below.
void PrintTo(const KeyEvent& event, std::ostream* out) {
  *out << (event.beep ? std::string("beep") : std::to_string(event.key.code));
}

namespace {

KeyEvent K(Key key) { return KeyEvent{key, false}; }
KeyEvent K(int code) { return KeyEvent{Key{code}, false}; }
const KeyEvent kBeep{Key{}, true};

// Only for failure messages: the events as key codes or the word beep, each followed by a blank.
std::string Describe(const std::vector<KeyEvent>& events) {
  std::string text;
  for (const KeyEvent& event : events) {
    text += event.beep ? "beep" : std::to_string(event.key.code);
    text += ' ';
  }
  return text;
}

// Next takes each event out of the decoder, so a second call gives nothing until more bytes are
// fed or a pause frees a held key.
std::vector<KeyEvent> Drain(KeyDecoder& decoder) {
  std::vector<KeyEvent> events;
  while (auto event = decoder.Next()) events.push_back(*event);
  return events;
}

// Decodes the bytes given in pieces, read by read, with the pause (Expire)
// only after the last piece.
std::vector<KeyEvent> Decode(KeyDecoder::Options options, const std::vector<std::string>& reads) {
  KeyDecoder decoder(options);
  std::vector<KeyEvent> events;
  for (const std::string& piece : reads) {
    decoder.Feed(piece);
    for (const KeyEvent& event : Drain(decoder)) events.push_back(event);
  }
  // Without this an Esc at the very end would stay held, as it may still begin a sequence. After
  // the pause nothing may be left incomplete, whatever the row.
  decoder.Expire();
  for (const KeyEvent& event : Drain(decoder)) events.push_back(event);
  EXPECT_FALSE(decoder.Incomplete());
  return events;
}

// The last two members have defaults, so a row names them only when it is not UTF-8 from a raw
// terminal.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<KeyEvent> keys;
  bool utf8 = true;
  bool lineEndsAreEnter = false;
};

const std::vector<Case>& Cases() {
  // Some literals are split, as in "\x1b" "a", because a hex escape takes in each hex digit that
  // follows and the letter a is one. The row that ends in a zero byte gives its length, 7, since
  // the string would otherwise stop before that byte. An empty list of keys means that the bytes
  // are dropped without even a beep.
  static const std::vector<Case> cases = {
      {"enter is cr", "\r", {K(kEnterKey)}},
      {"lf is ctrl+j on a raw terminal", "\n", {K(10)}},
      {"cr lf on a raw terminal is two keys", "\r\n", {K(kEnterKey), K(10)}},
      {"lf is enter from a file", "a\nb", {K('a'), K(kEnterKey), K('b')}, true, true},
      {"cr lf from a file is one enter", "a\r\n\r\n", {K('a'), K(kEnterKey), K(kEnterKey)}, true, true},
      {"a lone cr from a file is enter", "\ra", {K(kEnterKey), K('a')}, true, true},
      {"backspace as del", "\x7f", {K(kBackspaceKey)}},
      {"backspace as bs", "\b", {K(kBackspaceKey)}},
      {"tab", "\t", {K(kTabKey)}},
      {"esc alone after a pause", "\x1b", {K(kEscKey)}},
      {"two escs", "\x1b\x1b", {K(kEscKey), K(kEscKey)}},
      {"esc then a sequence", "\x1b\x1b[A", {K(kEscKey), K(Key::kUp)}},
      {"csi arrows", "\x1b[A\x1b[B\x1b[C\x1b[D",
       {K(Key::kUp), K(Key::kDown), K(Key::kRight), K(Key::kLeft)}},
      {"ss3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD",
       {K(Key::kUp), K(Key::kDown), K(Key::kRight), K(Key::kLeft)}},
      {"home forms", "\x1b[H\x1b[1~\x1b[7~\x1bOH",
       {K(Key::kHome), K(Key::kHome), K(Key::kHome), K(Key::kHome)}},
      {"end forms", "\x1b[F\x1b[4~\x1b[8~\x1bOF",
       {K(Key::kEnd), K(Key::kEnd), K(Key::kEnd), K(Key::kEnd)}},
      {"ins and del", "\x1b[2~\x1b[3~", {K(Key::kInsert), K(Key::kDelete)}},
      {"ctrl arrows", "\x1b[1;5D\x1b[1;5C", {K(Key::kCtrlLeft), K(Key::kCtrlRight)}},
      {"ctrl end and home", "\x1b[1;5F\x1b[1;5H", {K(Key::kCtrlEnd), K(Key::kCtrlHome)}},
      {"f1 to f4 ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS",
       {K(Key::Function(1)), K(Key::Function(2)), K(Key::Function(3)), K(Key::Function(4))}},
      {"f1 to f4 csi", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
       {K(Key::Function(1)), K(Key::Function(2)), K(Key::Function(3)), K(Key::Function(4))}},
      {"f5 to f12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {K(Key::Function(5)), K(Key::Function(6)), K(Key::Function(7)), K(Key::Function(8)),
        K(Key::Function(9)), K(Key::Function(10)), K(Key::Function(11)), K(Key::Function(12))}},
      {"linux console f1 to f5", "\x1b[[A\x1b[[E", {K(Key::Function(1)), K(Key::Function(5))}},
      {"alt letters", "\x1b" "a\x1bZ", {K(Key::Alt('a')), K(Key::Alt('z'))}},
      {"alt o after a pause", "\x1bO", {K(Key::Alt('o'))}},
      {"ctrl bytes", std::string("\x01\x03\x13\x1c\x1d\x1a\x00", 7),
       {K(1), K(3), K(19), K(28), K(29), K(26), K(0)}},
      {"printable ascii", " ~aZ", {K(' '), K('~'), K('a'), K('Z')}},
      {"utf8 to cp437", "\xc3\xa9\xe2\x95\x94\xc2\xa0", {K(0x82), K(0xC9), K(0xFF)}},
      {"utf8 without a cp437 byte beeps", "\xe2\x82\xac" "a", {kBeep, K('a')}},
      {"the glyph of a control byte beeps", "\xe2\x98\xba\xe2\x8c\x82", {kBeep, kBeep}},
      {"overlong utf8 beeps", "\xc0\xaf\xe0\x80\xaf", {kBeep, kBeep, kBeep}},
      {"surrogate beeps", "\xed\xa0\x80", {kBeep}},
      {"stray continuation beeps", "\x80" "a", {kBeep, K('a')}},
      {"cut utf8 then ascii", "\xe2\x95" "a", {kBeep, K('a')}},
      // A byte that begins no character is an eighth bit set by Alt (Alt+C,
      // Alt+a, Alt+A); one that is no letter then beeps.
      {"a lead byte alone then ascii is alt", "\xc3" "a", {K(Key::Alt('c')), K('a')}},
      {"eight-bit alt with letters", "\xe1\xc1\xfa", {K(Key::Alt('a')), K(Key::Alt('a')), K(Key::Alt('z'))}},
      {"eight-bit alt with a sign beeps", "\xbd\xc0", {kBeep, kBeep}},
      {"a letter typed is no alt", "\xc3\xa1", {K(0xA0)}},
      {"cut utf8 at the pause", "\xe2\x95", {kBeep}},
      {"raw bytes without utf8", "\x82\xc9\x9b", {K(0x82), K(0xC9), K(0x9B)}, false},
      {"eight-bit bytes of a cp437 terminal are its letters", "\xe1\xc3", {K(0xE1), K(0xC3)}, false},
      {"page up is dropped whole", "\x1b[5~x", {K('x')}},
      {"shift arrow is dropped whole", "\x1b[1;2Ax", {K('x')}},
      {"unknown tilde number dropped", "\x1b[99~\x1b[16~x", {K('x')}},
      {"private sequence dropped", "\x1b[?1;2cx", {K('x')}},
      {"ss3 unknown dropped", "\x1bOEx\x1bO5Qx", {K('x'), K('x')}},
      {"application keypad enter and digits", "\x1bOM\x1bOp\x1bOq\x1bOu\x1bOy",
       {K(kEnterKey), K('0'), K('1'), K('5'), K('9')}},
      {"application keypad signs", "\x1bOj\x1bOk\x1bOl\x1bOm\x1bOn\x1bOo\x1bOX",
       {K('*'), K('+'), K(','), K('-'), K('.'), K('/'), K('=')}},
      {"rxvt ctrl arrows", "\x1bOd\x1bOc", {K(Key::kCtrlLeft), K(Key::kCtrlRight)}},
      {"rxvt ctrl up and down are dropped", "\x1bOa\x1bObx", {K('x')}},
      {"rxvt ctrl home and end", "\x1b[7^\x1b[8^", {K(Key::kCtrlHome), K(Key::kCtrlEnd)}},
      {"rxvt shift arrows are dropped", "\x1b[a\x1b[dx", {K('x')}},
      {"rxvt shift home takes no key with it", "\x1b[7$x\x1b[3$y", {K('x'), K('y')}},
      {"other caret keys are dropped", "\x1b[5^\x1b[2^x", {K('x')}},
      {"overlong parameters dropped", "\x1b[" + std::string(200, '1') + "~x", {K('x')}},
      {"ctrl+c breaks a sequence", "\x1b[1\x03", {K(3)}},
      {"esc restarts a sequence", "\x1b[1\x1b[B", {K(Key::kDown)}},
      {"ctrl+c right behind esc", "\x1b\x03", {K(3)}},
      {"alt with a sign is dropped", "\x1b" "1x", {K('x')}},
      {"csi cut at the pause", "\x1b[1;", {}},
  };
  return cases;
}

// Where a read happens to end must not change the keys, as long as no pause comes between. The
// arrow ESC [ A, for example, is also fed as ESC and then [A, and as ESC [ and then A, and gives
// the one key kUp each time.
TEST(KeyDecoder, EverySequenceSplitAtEveryByte) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const KeyDecoder::Options options{c.utf8, c.lineEndsAreEnter};
    const auto whole = Decode(options, {c.bytes});
    EXPECT_EQ(whole, c.keys) << Describe(whole);
    // Starts at 1 and stops before the size, so neither piece is empty; a row of one byte is not
    // cut at all.
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
      const auto events = Decode(options, {c.bytes.substr(0, split), c.bytes.substr(split)});
      EXPECT_EQ(events, c.keys) << "split at " << split << ": " << Describe(events);
    }
    std::vector<std::string> bytewise;
    for (char b : c.bytes) bytewise.emplace_back(1, b);
    const auto events = Decode(options, bytewise);
    EXPECT_EQ(events, c.keys) << "byte by byte: " << Describe(events);
  }
}

// Unlike Decode, this calls Expire after every read. ESC, a pause and [A are therefore three keys,
// where the same bytes without the pause are one arrow. If the pause comes after ESC [, those two
// bytes are dropped and A is a plain letter.
TEST(KeyDecoder, PauseInsideSequence) {
  // A pause cuts what was held; the bytes after it are keys of their own.
  struct PauseCase {
    const char* name;
    std::vector<std::string> reads;  // a pause after each
    std::vector<KeyEvent> keys;
  };
  const PauseCase cases[] = {
      {"esc then a letter later", {"\x1b", "a"}, {K(kEscKey), K('a')}},
      {"esc then [A later", {"\x1b", "[A"}, {K(kEscKey), K('['), K('A')}},
      {"esc [ then A later", {"\x1b[", "A"}, {K('A')}},
      {"utf8 cut by a pause after its first byte", {"\xc3", "\xa9"}, {K(Key::Alt('c')), kBeep}},
      {"utf8 cut by a pause later", {"\xe2\x95", "\x94"}, {kBeep, kBeep}},
      {"eight-bit alt at the pause", {"\xe1"}, {K(Key::Alt('a'))}},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder(KeyDecoder::Options{true, false});
    std::vector<KeyEvent> events;
    for (const std::string& read : c.reads) {
      decoder.Feed(read);
      decoder.Expire();
      for (const KeyEvent& event : Drain(decoder)) events.push_back(event);
    }
    EXPECT_EQ(events, c.keys) << Describe(events);
  }
}

// Here a high byte is a letter by itself and neither part of UTF-8 nor Alt. Byte 0xE9 is é in
// Latin-1 and comes out as 0x82, its place in CP437. Characters that CP437 lacks beep, and so do
// the control bytes from 0x80 up, like 0x85.
TEST(KeyDecoder, Latin1LettersAreTheirCp437Letters) {
  struct Latin1Case {
    const char* name;
    std::string bytes;
    std::vector<KeyEvent> keys;
  };
  const Latin1Case cases[] = {
      {"accented letters", "\xe9\xfc\xc7\xf1", {K(0x82), K(0x81), K(0x80), K(0xA4)}},
      {"signs", "\xa3\xbd\xab\xdf", {K(0x9C), K(0xAB), K(0xAE), K(0xE1)}},
      {"a sign cp437 lacks beeps", "\xa9" "a", {kBeep, K('a')}},
      {"a c1 control beeps", "\x85" "a", {kBeep, K('a')}},
      {"ascii and keys as ever", "a\r\x1b[D", {K('a'), K(kEnterKey), K(Key::kLeft)}},
  };
  for (const Latin1Case& c : cases) {
    // Only latin1 is set, so the other options keep their defaults.
    KeyDecoder::Options options;
    options.latin1 = true;
    KeyDecoder decoder(options);
    decoder.Feed(c.bytes);
    decoder.Expire();
    const std::vector<KeyEvent> events = Drain(decoder);
    EXPECT_EQ(events, c.keys) << c.name << ": " << Describe(events);
  }
}

TEST(KeyDecoder, HeldBytesAreIncompleteUntilThePause) {
  const std::string held[] = {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1b[[", "\xe2\x95"};
  for (const std::string& bytes : held) {
    KeyDecoder decoder(KeyDecoder::Options{true, false});
    decoder.Feed(bytes);
    // The text after << is built only when the check fails. On success Drain does not run, so the
    // Next below really looks at what Feed left.
    EXPECT_TRUE(decoder.Incomplete()) << Describe(Drain(decoder));
    EXPECT_FALSE(decoder.Next().has_value());
  }
}

TEST(KeyDecoder, ClearDropsHeldAndWaitingKeys) {
  KeyDecoder decoder;
  // Leaves two finished keys waiting and ESC [ held, so that Clear has both kinds to drop.
  decoder.Feed("ab\x1b[");
  decoder.Clear();
  EXPECT_FALSE(decoder.Incomplete());
  EXPECT_FALSE(decoder.Next().has_value());
  // Shows that the held ESC [ is really gone: had it stayed, this A would complete the sequence
  // for kUp.
  decoder.Feed("A");
  EXPECT_EQ(decoder.Next(), K('A'));
}

}  // namespace
}  // namespace zolma
