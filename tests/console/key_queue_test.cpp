/*
 * Checks how KeyQueue turns raw bytes and host events into keys, and when it waits for them. A
 * test scripts reads on a ScriptedInput, builds a queue on it with decoding options, and compares
 * the keys that come out. The input keeps its own clock, so the pause after an Esc passes without
 * real time, and it records the timeout of each wait, so a test can also show that nothing waited.
 * Scripts drained through AllKeys finish with End(), because the queue would otherwise ask for a
 * wait without limit, which the input reports as a failure.
 */
#include "console/key_queue.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console_device.hpp"

namespace zolma {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Input that comes as scripted, one read a wait; with nothing left to read a
// wait lasts its whole timeout, on a clock of its own.
class ScriptedInput : public KeyInput {
 public:
  void Bytes(std::string bytes) { reads_.push_back(Input{std::move(bytes), {}, false}); }
  void Events(std::vector<KeyEvent> events) { reads_.push_back(Input{{}, std::move(events), false}); }
  void End() { reads_.push_back(Input{{}, {}, true}); }
  void Pass(microseconds time) { now_ += time; }

  // A negative timeout means to wait without limit. With the script used up that would hang on a
  // real input, so it is reported as a failure and answered with the end of input, which lets the
  // reading loop stop.
  Input WaitForInput(microseconds timeout) override {
    timeouts.push_back(timeout);
    if (reads_.empty()) {
      if (timeout.count() < 0) {
        ADD_FAILURE() << "a wait without limit for input that never comes";
        return Input{{}, {}, true};
      }
      now_ += timeout;
      return {};
    }
    Input next = std::move(reads_.front());
    reads_.pop_front();
    // A scripted read costs one millisecond, so two reads in a row are a little apart in time yet
    // still well inside the escape pause.
    now_ += milliseconds(1);
    return next;
  }
  Clock::time_point Now() const override { return now_; }

  std::vector<microseconds> timeouts;

 private:
  std::deque<Input> reads_;
  Clock::time_point now_{};
};

// Stops at the first empty result, which the queue gives at the end of input.
std::vector<Key> AllKeys(KeyQueue& queue) {
  std::vector<Key> keys;
  while (const std::optional<Key> key = queue.ReadKey()) keys.push_back(*key);
  return keys;
}

TEST(KeyQueue, BytesAndHostEventsComeOutAsKeysInTurnThenTheEnd) {
  ScriptedInput input;
  KeyQueue queue(input, KeyDecoder::Options{false, true});
  input.Bytes("ab\x1b[A");
  input.Events({KeyEvent{Key{Key::kF1}, false}});
  // CR and LF together must give a single Enter under these options, so five keys are expected in
  // all.
  input.Bytes("\r\n");
  input.End();
  EXPECT_EQ(AllKeys(queue), (std::vector<Key>{Key::Character('a'), Key::Character('b'), Key{Key::kUp},
                                               Key{Key::kF1}, kEnterKey}));
  EXPECT_TRUE(queue.ended());
  EXPECT_FALSE(queue.ReadKey()) << "the end stays";
}

TEST(KeyQueue, HeldBytesStandAloneOnceTheEscapePauseHasPassed) {
  struct Case {
    const char* what;
    std::vector<std::string> reads;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"an Esc alone", {"\x1b"}, {kEscKey}},
      {"a cursor key in two reads", {"\x1b", "[B"}, {Key{Key::kDown}}},
      {"ESC O alone is Alt+O", {"\x1bO"}, {Key::Alt('o')}},
  };
  for (const Case& c : cases) {
    ScriptedInput input;
    KeyQueue queue(input, KeyDecoder::Options{false, false});
    // The reads stay separate, so the cursor key's "[B" arrives one millisecond after its Esc,
    // soon enough to be joined to it.
    for (const std::string& read : c.reads) input.Bytes(read);
    std::vector<Key> keys;
    // Reads just as many keys as expected, since these scripts have no end and one more read would
    // wait without limit. A missing key becomes Key{-1}, which matches none of the expected ones.
    for (std::size_t i = 0; i < c.keys.size(); ++i) keys.push_back(queue.ReadKey().value_or(Key{-1}));
    EXPECT_EQ(keys, c.keys) << c.what;
    for (const microseconds timeout : input.timeouts) {
      // Negative timeouts are left out: with no byte held the queue may wait as long as it likes.
      // A limited wait must not outlast the escape pause, or a lone Esc would come late.
      if (timeout.count() >= 0) {
        EXPECT_LE(timeout, microseconds(kEscapePause)) << c.what;
      }
    }
  }
}

TEST(KeyQueue, KeyWaitingNeverWaitsAndKeepsAnEscInsideThePause) {
  ScriptedInput input;
  KeyQueue queue(input, KeyDecoder::Options{false, false});
  EXPECT_FALSE(queue.KeyWaiting());
  input.Bytes("\x1b");
  EXPECT_FALSE(queue.KeyWaiting()) << "an Esc may yet begin a sequence";
  for (const microseconds timeout : input.timeouts) EXPECT_EQ(timeout.count(), 0);
  // Stops two milliseconds short because reading the Esc already moved the clock by one. Whether
  // the queue times the Esc before or after that read, this is still inside the pause, and two
  // milliseconds more reach its end.
  input.Pass(kEscapePause - milliseconds(2));
  EXPECT_FALSE(queue.KeyWaiting()) << "inside the pause";
  input.Pass(milliseconds(2));
  EXPECT_TRUE(queue.KeyWaiting()) << "the pause passed";
  EXPECT_EQ(queue.ReadKey(), kEscKey);
}

TEST(KeyQueue, CharactersWithoutAPcByteBeep) {
  ScriptedInput input;
  int beeps = 0;
  KeyQueue queue(input, KeyDecoder::Options{true, false}, [&beeps] { ++beeps; });
  // The literal is split because "a" is a hexadecimal digit and would otherwise be read as part of
  // the \xAC escape.
  input.Bytes("\xE2\x82\xAC" "a");  // the euro sign has no CP437 byte
  // The event flagged true carries no usable key and accounts for the second beep; the euro sign
  // made the first. Neither leaves a key in the queue.
  input.Events({KeyEvent{Key{}, true}, KeyEvent{Key::Character('b'), false}});
  input.End();
  EXPECT_EQ(AllKeys(queue), (std::vector<Key>{Key::Character('a'), Key::Character('b')}));
  EXPECT_EQ(beeps, 2);
}

TEST(KeyQueue, DropForgetsKeysAndHeldBytes) {
  ScriptedInput input;
  KeyQueue queue(input, KeyDecoder::Options{false, false});
  input.Bytes("xy\x1b[");
  // This call is what reads the bytes: x and y become keys while ESC [ is held as the start of a
  // sequence. Drop() then has both kinds to forget.
  EXPECT_TRUE(queue.KeyWaiting());
  queue.Drop();
  // Were ESC [ still held, "1~" would complete it as one sequence and only the z would come out as
  // a character.
  input.Bytes("1~z");  // the rest of the sequence cut off is no key
  input.End();
  EXPECT_EQ(AllKeys(queue), (std::vector<Key>{Key::Character('1'), Key::Character('~'), Key::Character('z')}));
}

TEST(KeyQueue, BytesReadOutsideAWaitComeFirstAndTheDecodingCanChange) {
  ScriptedInput input;
  KeyQueue queue(input, KeyDecoder::Options{false, false});
  queue.SetDecoding(KeyDecoder::Options{true, false});
  // With the first option now true, the three bytes are one character and come out as its CP437
  // byte 0xC9. Nothing has been scripted on the input at this point, so the bytes reach the queue
  // through Feed() alone.
  queue.Feed("\xE2\x95\x94");  // a box corner typed in UTF-8
  input.End();
  EXPECT_EQ(AllKeys(queue), (std::vector<Key>{Key::Character(0xC9)}));
}

// The window is too small for the given number of waits, during which the
// reads come.
struct TooSmall {
  int waits;
  int calls = 0;
  // True for the first `waits` calls and false from then on: with 3, the calls numbered 0, 1 and 2
  // say too small and the fourth says the window fits.
  bool operator()() { return calls++ < waits; }
};

TEST(KeyQueue, KeysTypedWhileTheScreenIsTooSmallAreDropped) {
  ScriptedInput input;
  KeyQueue queue(input, KeyDecoder::Options{false, true});
  input.Bytes("k");
  // Makes the queue read the k now, so that it is already a key when the notice begins.
  ASSERT_TRUE(queue.KeyWaiting());  // typed before the notice: kept
  input.Bytes("yes\r");
  input.Bytes("\x1b");
  TooSmall tooSmall{3};
  // Three waits take "yes\r", then the Esc, then nothing. The Esc must be forgotten as well,
  // whether still held or already a key, so that the n after it comes out plain. std::ref keeps
  // the count in this object instead of a copy.
  EXPECT_TRUE(queue.WaitWhileTooSmall(std::ref(tooSmall)));
  input.Bytes("n");
  input.End();
  EXPECT_EQ(AllKeys(queue), (std::vector<Key>{Key::Character('k'), Key::Character('n')}));
}

TEST(KeyQueue, ARoomyScreenWaitsForNothingAndKeepsTheKeys) {
  ScriptedInput input;
  KeyQueue queue(input, KeyDecoder::Options{false, true});
  input.Bytes("a");
  ASSERT_TRUE(queue.KeyWaiting());
  const std::size_t waits = input.timeouts.size();
  EXPECT_FALSE(queue.WaitWhileTooSmall([] { return false; }));
  // An unchanged number of waits shows that the input was not even asked.
  EXPECT_EQ(input.timeouts.size(), waits);
  input.End();
  EXPECT_EQ(AllKeys(queue), (std::vector<Key>{Key::Character('a')}));
}

TEST(KeyQueue, CtrlCCtrlBreakAndTheEndStillEndTheProgramWhileTheScreenIsTooSmall) {
  struct Case {
    const char* what;
    KeyInput::Input read;
  };
  const Case cases[] = {
      {"Ctrl+C typed", {"ab\x03", {}, false}},
      {"Ctrl+Break from the host", {{}, {KeyEvent{Key{Key::kCtrlBreak}, false}}, false}},
      {"the end of input", {"ab", {}, true}},
  };
  for (const Case& c : cases) {
    ScriptedInput input;
    KeyQueue queue(input, KeyDecoder::Options{false, true});
    input.Bytes("x");
    input.Bytes(c.read.bytes);
    if (!c.read.events.empty()) input.Events(c.read.events);
    if (c.read.ended) input.End();
    // Ten waits are more than any of the scripts needs, so the loop can't end normally before the
    // break or the end of input has been read.
    TooSmall tooSmall{10};
    EXPECT_THROW(queue.WaitWhileTooSmall(std::ref(tooSmall)), BreakRequested) << c.what;
  }
}

// Enter typed while the terminal still turned CR into LF is Enter; later, on
// the raw terminal, LF is Ctrl+J again.
TEST(KeyQueue, AnLfTypedAheadIsEnter) {
  ScriptedInput input;
  KeyQueue queue(input, KeyDecoder::Options{true, false});
  // The typed-ahead bytes go in before the script, and only their LFs become Enter. The LF that
  // the input delivers afterwards comes out as Ctrl+J, so the special treatment doesn't outlive
  // that one call.
  queue.FeedTypedAhead("q\nn\n");
  input.Bytes("\n");
  input.End();
  EXPECT_EQ(AllKeys(queue), (std::vector<Key>{Key::Character('q'), kEnterKey, Key::Character('n'), kEnterKey,
                                               Key::Ctrl('j')}));
}

// A long run looks for Ctrl+C and Ctrl+Break without waiting; other keys
// and the end of input are no Break.
TEST(KeyQueue, TakeBreakFindsCtrlCOrCtrlBreakWithoutWaiting) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<KeyEvent> events;
    bool ended;
    bool broken;
  };
  const Case cases[] = {
      {"nothing typed", "", {}, false, false},
      {"letters", "ab", {}, false, false},
      {"Ctrl+C after letters", "ab\x03", {}, false, true},
      {"Ctrl+Break from the host", "", {KeyEvent{Key{Key::kCtrlBreak}, false}}, false, true},
      {"the end of input", "", {}, true, false},
  };
  for (const Case& c : cases) {
    ScriptedInput input;
    KeyQueue queue(input, KeyDecoder::Options{true, false});
    // Only the parts a case has are scripted, so "nothing typed" really finds an empty input and
    // its zero timeout runs out at once.
    if (!c.bytes.empty()) input.Bytes(c.bytes);
    if (!c.events.empty()) input.Events(c.events);
    if (c.ended) input.End();
    EXPECT_EQ(queue.TakeBreak(), c.broken) << c.what;
    for (const microseconds timeout : input.timeouts) EXPECT_EQ(timeout.count(), 0) << c.what << ": no wait";
    if (c.broken) {
      // The a and b read on the way to Ctrl+C must be gone too, not only the Ctrl+C itself.
      EXPECT_FALSE(queue.KeyWaiting()) << c.what << ": the keys read are dropped";
    }
  }
}

}  // namespace
}  // namespace zolma
