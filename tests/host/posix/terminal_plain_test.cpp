/*
 * Checks the device that works without a terminal, with one pipe for its keys and one for its
 * output: printed text goes out as lines, while screen frames and beeps send nothing. Tests fill
 * the key pipe with Type(), may close it with EndKeys(), and read the result with Output(), all in
 * one thread, so keys must be in the pipe before ReadKey() is called. The last test is separate
 * and checks the wording of failure reports.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/posix/plain_device.hpp"
#include "files/run_failure.hpp"

namespace zolma {
namespace {

// A pipe for the device's keys and one for its output.
class PlainDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(keys_), 0);
    ASSERT_EQ(pipe(lines_), 0);
    // Lets Output() stop when the pipe is empty; the write end stays open, so a blocking read
    // would wait for more.
    fcntl(lines_[0], F_SETFL, O_NONBLOCK);
  }
  void TearDown() override {
    for (int fd : {keys_[0], keys_[1], lines_[0], lines_[1]}) {
      // A descriptor that EndKeys() closed is -1 by now and must not be closed a second time.
      if (fd >= 0) close(fd);
    }
  }
  void Type(const std::string& bytes) { ASSERT_EQ(write(keys_[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Closes the one write end of the key pipe, so that once the bytes in it are read the device
  // meets the end of input.
  void EndKeys() {
    close(keys_[1]);
    keys_[1] = -1;
  }
  std::string Output() {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(lines_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
  }
  int keys_[2] = {-1, -1};
  int lines_[2] = {-1, -1};
};

TEST_F(PlainDeviceTest, PrintedTextGoesOutAsLines) {
  struct Case {
    bool utf8;
    std::string printed;
    std::string lines;
  };
  // With UTF-8 each CP437 byte becomes its character: 0x82 is sent as C3 A9, and ESC as the arrow
  // it looks like on a PC. Without it high bytes pass unchanged, but controls, 0x9B among them,
  // turn into blanks, so "\x1b[2J" arrives as harmless text. The length 3 in the last case is
  // needed because the string would otherwise end at its zero byte.
  const Case cases[] = {
      {true, "Door \x82t\xE9\n", "Door \xc3\xa9t\xce\x98\n"},
      {false, "Door \xA0t\xE9\n", "Door \xA0t\xE9\n"},
      {false, std::string("a\x1b[2Jb\x07\x9b" "c\n", 10), "a [2Jb  c\n"},
      {true, std::string("\x1b\x00\n", 3), "\xe2\x86\x90 \n"},
  };
  for (const Case& c : cases) {
    PlainDevice device(keys_[0], lines_[1], c.utf8);
    device.CursorText(c.printed);
    // The printed text has to be out by the time this returns, though the frame itself adds
    // nothing.
    device.Show(Screen{}, CursorView{});
    EXPECT_EQ(Output(), c.lines);
  }
}

TEST_F(PlainDeviceTest, ScreenFramesSendNothing) {
  PlainDevice device(keys_[0], lines_[1], true);
  Screen screen;
  screen.At(1, 1).character = 'X';
  device.Show(screen, CursorView{1, 2, CursorShape::kUnderline});
  device.Beep();
  EXPECT_EQ(Output(), "");
}

TEST_F(PlainDeviceTest, KeysFromAFileThenTheEnd) {
  PlainDevice device(keys_[0], lines_[1], true);
  // CR LF counts as one Enter and a lone LF as another, so these ten bytes give seven keys. The
  // last Esc has nothing after it and must still come out as a key.
  Type("ab\r\nc\n\x1b[A\x1b");
  EndKeys();
  const int expected[] = {'a', 'b', 13, 'c', 13, Key::kUp, 27};
  for (int code : expected) {
    const auto key = device.ReadKey();
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->code, code);
  }
  EXPECT_FALSE(device.ReadKey().has_value());
  EXPECT_FALSE(device.ReadKey().has_value()) << "the end stays the end";
  EXPECT_TRUE(device.KeyWaiting()) << "a loop waiting for a key must not wait forever";
}

TEST_F(PlainDeviceTest, TextIsWrittenBeforeAKeyIsAwaited) {
  PlainDevice device(keys_[0], lines_[1], true);
  device.CursorText("Command? ");
  // Typed beforehand, or ReadKey() would wait here with nobody left to type.
  Type("q");
  ASSERT_TRUE(device.ReadKey().has_value());
  EXPECT_EQ(Output(), "Command? ");
}

// The report's first line, then one line for each file the failure concerns,
// named as the program used it.
TEST(FailureReport, Lines) {
  struct Case {
    RunFailure failure;
    const char* program;
    std::vector<std::string> lines;
  };
  // The program name is put in capitals, so "zolmablt" is reported as ZOLMABLT. An empty place
  // leaves out the whole " at ..." part, and file names keep their spelling.
  const Case cases[] = {
      {RunFailure("Permission denied", "reading ZOLMA.CFG"), "ZOLMAED3",
       {"Permission denied in module ZOLMAED3 at reading ZOLMA.CFG"}},
      {RunFailure("Disk full", "writing the bulletin"), "zolmablt",
       {"Disk full in module ZOLMABLT at writing the bulletin"}},
      {RunFailure("Path not found", ""), "ZOLMABLT", {"Path not found in module ZOLMABLT"}},
      {RunFailure("Input past end of file", "ReadStatsItem", {"PPE\\002.lst"}), "ZOLMABLT",
       {"Input past end of file in module ZOLMABLT at ReadStatsItem", "File: PPE\\002.lst"}},
      {RunFailure("Path/File access error", "WriteBulletin", {"gen/blt9", "zolma.cfg"}), "ZOLMABLT",
       {"Path/File access error in module ZOLMABLT at WriteBulletin", "File: gen/blt9", "File: zolma.cfg"}},
  };
  for (const Case& c : cases) {
    // The one-line form must equal the first line of the full report.
    EXPECT_EQ(FailureReportLine(c.failure, c.program), c.lines.front());
    EXPECT_EQ(FailureReportLines(c.failure, c.program), c.lines);
  }
}

}  // namespace
}  // namespace zolma
