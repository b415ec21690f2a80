/*
 * Runs the demo program on a pseudo-terminal and compares what it draws, sends and leaves behind
 * with fixed expectations. Demo() turns a mode word into the command line; a test then adjusts
 * those options before it builds a PtySession from them. From there the order matters: wait for a
 * prompt, send keys, wait for the exit, and only then check the exit code and the restored
 * settings. Checks read either the emulated screen or the raw bytes sent, and the last test reads
 * a file that takes the place of standard output.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/pty_session.hpp"

namespace zolma {
namespace {

const std::string kDemo = ZOLMA_TEST_PROGRAMS_DIR "/console_demo";

// The mode becomes the demo's single argument. The caller gets its own options to change before
// starting a session.
PtyOptions Demo(const std::string& mode) {
  PtyOptions options;
  options.argv = {kDemo, mode};
  return options;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search resumes one character after each match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(ConsoleOnATerminal, DrawsAWindowAndReadsALine) {
  PtySession session(Demo("line"));
  ASSERT_TRUE(session.WaitForText("Your name: ")) << session.screen().Dump();
  // Later checks through this reference expect newer contents, the cursor in row 6 here and in row
  // 8 after the exit, so it must stay a view of the session's screen and not become a copy.
  const VtermScreen& screen = session.screen();
  EXPECT_TRUE(screen.Contains("[DEMO]"));
  // Rows and columns count from 1. The three double-line glyphs are the top left corner, the
  // bottom right corner and the right side, which puts the window in rows 1 to 5 across all 80
  // columns.
  EXPECT_EQ(screen.Character(1, 1), U'\u2554') << screen.Dump();
  EXPECT_EQ(screen.Character(5, 80), U'\u255D');
  EXPECT_EQ(screen.Character(3, 80), U'\u2551');
  EXPECT_EQ(screen.Foreground(1, 1), 15);
  EXPECT_EQ(screen.Background(1, 1), 0);
  EXPECT_EQ(screen.CursorRow(), 6);
  // "Your name: " takes columns 1 to 11, so typing starts in column 12.
  EXPECT_EQ(screen.CursorColumn(), 12);
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.cursorLook(), VtermScreen::CursorLook::kUnderline);

  // Backspace removes the x, which leaves "Ann" once the next n is typed. Cursor left then stands
  // on the last n, and the Insert key switches the mode.
  session.Send("Anx\x7fn\x1b[D\x1b[2~");
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) {
    return s.cursorLook() == VtermScreen::CursorLook::kBlock;
  })) << "insert mode shows a block";
  // The n goes in before the last n and End moves behind it, giving "Annna" and then the two-byte
  // é. Overwriting would have left only two n's.
  session.Send("n\x1b[Fa\xc3\xa9\r");
  ASSERT_TRUE(session.WaitForText("Hello, Annna\xc3\xa9.")) << session.screen().Dump();
  EXPECT_EQ(screen.Foreground(6, 12), 14) << "typed in the current colour";
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_TRUE(session.SettingsRestored());
  EXPECT_TRUE(screen.Contains("DEMO")) << "the screen stays after the end";
  EXPECT_EQ(screen.CursorRow(), 8) << "the prompt goes where the console would print next";
  EXPECT_EQ(screen.CursorColumn(), 1);
}

// The ending signals, and stopping and continuing, are in
// tests/hardening/signal_test.cpp with the other programs.
TEST(ConsoleOnATerminal, EveryWayOutGivesTheTerminalBack) {
  struct Case {
    const char* name;
    const char* mode;
    const char* ready;  // shown before the keys are typed, or nullptr
    const char* typed;  // or nullptr
    const char* shown;  // on the screen at the end
    int exitCode;
    bool keysFromNothing = false;  // standard input is an empty file
  };
  // Rows that leave out the last member keep its default, false. Exit code 130 follows the shell
  // convention for an interrupt, 128 plus signal 2, and is expected for Ctrl+C and for the end of
  // input alike.
  const Case cases[] = {
      {"normal end", "line", "Your name: ", "x\r", "Hello, x.", 0},
      {"ctrl+c", "line", "Your name: ", "ab\x03", "*Break*", 130},
      {"failure report", "fail", "Hit any key", " ", "Permission denied in module CONSOLE at reading ZOLMA.CFG",
       255},
      {"internal error", "internal", nullptr, nullptr, "console: internal error: std::bad_alloc", 255},
      {"end of input", "line", nullptr, nullptr, "*Break*", 130, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options = Demo(c.mode);
    options.noInput = c.keysFromNothing;
    PtySession session(options);
    // Without a text to wait for, the case goes straight on to the exit.
    if (c.ready) {
      ASSERT_TRUE(session.WaitForText(c.ready)) << session.screen().Dump();
    }
    // The string is built to compare characters; two const char pointers would compare addresses.
    // Waiting for quiet first gives a demo that does not stop for a key the time to end, so that
    // Running() can tell the difference.
    if (std::string(c.mode) == "fail") {
      session.WaitForQuiet();
      EXPECT_TRUE(session.Running()) << "waits for a key";
    }
    if (c.typed) session.Send(c.typed);
    ASSERT_TRUE(session.WaitForExit()) << session.screen().Dump();
    EXPECT_EQ(session.ExitCode(), c.exitCode);
    EXPECT_TRUE(session.SettingsRestored());
    EXPECT_TRUE(session.screen().CursorVisible());
    EXPECT_TRUE(session.screen().Contains(c.shown)) << session.screen().Dump();
  }
}

TEST(ConsoleOnATerminal, APageIsOneFrameAndAKeyIsAFewBytes) {
  PtySession session(Demo("page"));
  ASSERT_TRUE(session.WaitForText("Go? "));
  // Output still on its way from the first prompt would otherwise land after the mark and be
  // counted as part of the page.
  session.WaitForQuiet();
  const std::size_t before = session.output().size();
  session.Send("\r");
  ASSERT_TRUE(session.WaitForText("Command? "));
  session.WaitForQuiet();
  const std::string page = session.output().substr(before);
  // This sequence opens a synchronized update, so counting it counts the frames.
  EXPECT_EQ(Count(page, "\x1b[?2026h"), 1u) << "fifteen rows and the prompt in one frame";
  EXPECT_TRUE(session.screen().Contains("15  Door number 15"));

  const std::size_t beforeKey = session.output().size();
  session.Send("q");
  ASSERT_TRUE(session.WaitForText("Command? q"));
  session.WaitForQuiet();
  // Only the growth since the mark counts: echoing one key has to stay under 40 bytes, which
  // redrawing the page would exceed.
  EXPECT_LT(session.output().size() - beforeKey, 40u);
  session.Send("\r");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
}

TEST(ConsoleOnATerminal, NoColourSendsNoColour) {
  PtyOptions options = Demo("line");
  options.env.push_back({"NO_COLOR", "1"});
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText("Your name: "));
  // All 2000 cells must report -1, no colour set, where the coloured run reports numbers such as
  // 15 and 0. ASSERT ends the test at the first wrong cell, and the message gives its position.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(session.screen().Foreground(row, column), -1) << row << "," << column;
      ASSERT_EQ(session.screen().Background(row, column), -1) << row << "," << column;
    }
  }
  session.Send("\r");
  ASSERT_TRUE(session.WaitForExit());
}

TEST(ConsoleOnATerminal, WithoutUtf8TheBytesGoOutAsTheyAre) {
  PtyOptions options = Demo("line");
  options.env.push_back({"LANG", "C"});
  options.utf8 = false;
  options.answers = false;  // the locale decides
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText("Your name: "));
  // The search starts at the cursor position request, so bytes sent before it do not count. If the
  // request is missing, substr throws and the test fails.
  const std::string frames = session.output().substr(session.output().find("\x1b[6n"));
  // These two bytes begin the UTF-8 form of the double-line glyphs: U+2554 is E2 95 94. In CP437
  // the horizontal double line is the single byte CD.
  EXPECT_EQ(frames.find("\xe2\x95"), std::string::npos) << "no UTF-8 frame glyphs";
  EXPECT_NE(frames.find("\xcd\xcd\xcd"), std::string::npos) << "CP437 frame bytes";
  // In CP437 these bytes are ñ and é.
  session.Send("\xa4\x82\r");  // typed as CP437 bytes
  ASSERT_TRUE(session.WaitForExit());
  // 0x82 is a C1 control to 8-bit terminals: it goes out as a blank.
  EXPECT_NE(session.output().find("Hello, \xa4 ."), std::string::npos) << session.screen().Dump();
}

TEST(ConsoleWithoutATerminal, LinesGoToTheFileAndTheReportToStandardError) {
  struct Case {
    const char* mode;
    std::string lines;
    const char* onTerminal;  // what standard error showed, or nullptr
    int exitCode;
  };
  // The file is compared as a whole, so the final line end matters: "print" and "internal" end
  // without one, "fail" with one.
  const Case cases[] = {
      {"print", "Door list written\nBye", nullptr, 0},
      {"fail", "Reading the catalogue\n", "Permission denied in module CONSOLE at reading ZOLMA.CFG",
       255},
      {"internal", "Reading the catalogue", "console: internal error: std::bad_alloc", 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The mode in the name gives every case its own file.
    const std::string file = std::string(ZOLMA_BINARY_DIR) + "/console_demo_" + c.mode + ".txt";
    PtyOptions options = Demo(c.mode);
    options.output = file;
    PtySession session(options);
    // The file is read only after the exit, when the demo can write nothing more to it.
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.ExitCode(), c.exitCode);
    std::ifstream in(file, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), c.lines);
    if (c.onTerminal) {
      EXPECT_TRUE(session.screen().Contains(c.onTerminal)) << session.screen().Dump();
    }
    // No key is sent in this test, so the "fail" case also has to end by itself instead of waiting
    // as it does on a terminal.
    EXPECT_FALSE(session.screen().Contains("Hit any key"));
    EXPECT_TRUE(session.SettingsRestored());
    std::remove(file.c_str());
  }
}

}  // namespace
}  // namespace zolma
