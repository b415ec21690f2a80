/*
 * Runs the device demo in a pseudo-terminal and judges the terminal device from outside. Apart
 * from the end-of-input test, the tests wait for the demo's first text before typing, so no key is
 * sent before the program is up. The demo shows a key as its code and a running number, such as
 * "key 105 #1", and that text is how the tests see what was decoded. Cells, cursor, bells, exit
 * status and terminal settings are then read from the session.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "host/posix/terminal_device.hpp"
#include "support/device_demo.hpp"
#include "support/pty_session.hpp"

namespace zolma {
namespace {

const std::string kDemo = testing::kDeviceDemo;

PtyOptions Demo() {
  PtyOptions options;
  options.argv = {kDemo};
  return options;
}

TEST(TerminalDevice, DrawsAtTheTopLeftAndKeepsTheLastCell) {
  PtySession session(Demo());
  ASSERT_TRUE(session.WaitForText("Device demo")) << session.screen().Dump();
  const VtermScreen& screen = session.screen();
  // Rows and columns count from 1, so the last cell of the 80 x 25 screen is (25, 80).
  EXPECT_EQ(screen.Character(2, 10), U'\u2554');
  EXPECT_EQ(screen.Character(3, 24), U'\u263A');
  EXPECT_EQ(screen.Foreground(3, 12), 14);
  EXPECT_EQ(screen.Background(3, 12), 1);
  EXPECT_TRUE(screen.Blink(25, 1));
  EXPECT_EQ(screen.Foreground(25, 1), 12);
  // Row 25, column 80 written without the screen scrolling.
  EXPECT_EQ(screen.Character(25, 80), U'\u2588');
  // A scroll by one line would have moved this corner from row 2 to row 1.
  EXPECT_EQ(screen.Character(2, 10), U'\u2554');
  EXPECT_FALSE(session.SettingsRestored()) << "raw mode while it runs";
  session.Send("q");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_TRUE(session.SettingsRestored());
}

TEST(TerminalDevice, KeysArriveAsPcKeys) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // The codes are the PC's: both forms of the up arrow give 256, and the two UTF-8 bytes of an e
  // with acute give 130, its CP437 byte. The sequence before x adds nothing to the count, so x is
  // "key 120 #10". "\x1b" and "a" are split because a hex escape would take the a as one more
  // digit.
  const Case cases[] = {
      {"\x1b[A", "key 256 "},   {"\x1bOA", "key 256 "},       {"\x1b[1;5C", "key 265 "},
      {"\x13", "key 19 "},      {"\x1c", "key 28 "},          {"\r", "key 13 "},
      {"\x7f", "key 8 "},       {"\xc3\xa9", "key 130 "},     {"\x1b", "key 27 "},
      {"\x1b[5~x", "key 120 "}, {"\x1b" "a", "key 320 "},     {"\x1b[24~", "key 280 "},
  };
  PtySession session(Demo());
  ASSERT_TRUE(session.WaitForText("Device demo"));
  int count = 0;
  for (const Case& c : cases) {
    session.Send(c.typed);
    // The number tells a new key from text still on the screen: the first two cases both show 256,
    // but wait for "key 256 #1" and "key 256 #2".
    const std::string expected = std::string(c.shown) + "#" + std::to_string(++count);
    EXPECT_TRUE(session.WaitForText(expected)) << c.typed << "\n" << session.screen().Dump();
  }
  session.Send("q");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_TRUE(session.SettingsRestored());
}

TEST(TerminalDevice, CursorShapeAndBeep) {
  PtySession session(Demo());
  ASSERT_TRUE(session.WaitForText("Device demo"));
  EXPECT_EQ(session.screen().cursorLook(), VtermScreen::CursorLook::kUnderline);
  session.Send("i");
  ASSERT_TRUE(session.WaitForText("key 105"));
  EXPECT_EQ(session.screen().cursorLook(), VtermScreen::CursorLook::kBlock);
  EXPECT_EQ(session.screen().CursorRow(), 8);
  EXPECT_EQ(session.screen().CursorColumn(), 14);
  session.Send("b");
  ASSERT_TRUE(session.WaitForText("key 98"));
  EXPECT_GE(session.screen().bells(), 1);
  session.Send("\xe2\x82\xac");  // no CP437 byte: a beep, no key
  // A dropped character brings no new text to wait for, so the test waits for the output to stop.
  // The count still at 2 then shows that it was no key.
  session.WaitForQuiet();
  EXPECT_GE(session.screen().bells(), 2);
  EXPECT_TRUE(session.screen().Contains("key 98 #2"));
}

// The ending signals, and stopping and continuing, are in
// tests/hardening/signal_test.cpp with the other programs.
TEST(TerminalDevice, EveryWayOutGivesTheTerminalBack) {
  struct Case {
    const char* name;
    const char* typed;
    int exitCode;
  };
  // 130 is 128 plus 2, the number of SIGINT, as shells report a program ended by Ctrl+C.
  const Case cases[] = {
      {"normal end", "q", 0},
      {"ctrl+c", "\x03", 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(Demo());
    ASSERT_TRUE(session.WaitForText("Device demo"));
    session.Send("x");
    ASSERT_TRUE(session.WaitForText("key 120"));
    session.Send(c.typed);
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.ExitCode(), c.exitCode);
    EXPECT_TRUE(session.SettingsRestored());
    testing::ExpectDeviceDemoGaveTheTerminalBack(session);
  }
}

TEST(TerminalDevice, ResizeRedrawsAndTooSmallShowsANotice) {
  PtySession session(Demo());
  ASSERT_TRUE(session.WaitForText("Device demo"));
  // One row short of the 25 needed is enough to bring the notice.
  session.Resize(24, 80);
  ASSERT_TRUE(session.WaitForText("at least 80 x 25")) << session.screen().Dump();
  EXPECT_FALSE(session.screen().Contains("Device demo"));
  session.Send("k");  // typed at the notice: dropped, never an answer later
  // The key must be read while the notice is up; if the resize came first, it would count as an
  // answer.
  session.WaitForQuiet();
  session.Resize(30, 100);
  ASSERT_TRUE(session.WaitForText("Device demo")) << session.screen().Dump();
  session.Send("m");
  // The number 1 shows that the k was not counted either.
  ASSERT_TRUE(session.WaitForText("key 109 #1")) << session.screen().Dump();
  EXPECT_FALSE(session.screen().Contains("key 107"));
  EXPECT_EQ(session.screen().Character(25, 80), U'\u2588');
  session.Resize(20, 60);
  ASSERT_TRUE(session.WaitForText("at least 80 x 25"));
  session.Send("\x03");  // Ctrl+C still ends the program
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 130);
  EXPECT_TRUE(session.SettingsRestored());
  EXPECT_EQ(session.screen().CursorRow(), 2) << "the prompt under the notice";
  EXPECT_EQ(session.screen().CursorColumn(), 1);
}

TEST(TerminalDevice, EndOfInputEndsLikeCtrlBreak) {
  const std::string keys = std::string(ZOLMA_BINARY_DIR) + "/device_demo_keys.txt";
  // The stream is a temporary, closed at the end of this statement, so both letters are in the
  // file before the demo starts.
  std::ofstream(keys) << "ab";
  PtyOptions options = Demo();
  options.input = keys;
  PtySession session(options);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 130);
  // Both letters are still handled before the end of input counts: a is key 97 #1, b is key 98 #2.
  EXPECT_TRUE(session.screen().Contains("key 98 #2")) << session.screen().Dump();
  EXPECT_TRUE(session.SettingsRestored());
  std::remove(keys.c_str());
}

}  // namespace
}  // namespace zolma
