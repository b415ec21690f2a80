#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "host/posix/terminal_device.hpp"

namespace zolma {
namespace {

// A terminal device on a pseudo-terminal of the test itself: keys are
// written to the master side.
class TerminalInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    tcgetattr(slave_, &before_);
    device_ = std::make_unique<TerminalDevice>(slave_, slave_, TerminalLook{Charset::kUtf8, true});
  }
  void TearDown() override {
    device_.reset();
    close(slave_);
    close(master_);
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    pollfd fd{slave_, POLLIN, 0};
    poll(&fd, 1, 1000);  // until the slave side has it
  }
  std::string Drawn() {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
  }
  int master_ = -1;
  int slave_ = -1;
  termios before_{};
  std::unique_ptr<TerminalDevice> device_;
};

TEST_F(TerminalInputTest, AnEscAloneComesAfterThePause) {
  Type("\x1b");
  const auto key = device_->ReadKey();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(*key, kEscKey);
  // The Esc was already returned as a key, so this a is a plain letter and not the second half of
  // an Esc sequence.
  Type("a\x1b[A");
  EXPECT_EQ(device_->ReadKey(), Key::Character('a'));
  EXPECT_EQ(device_->ReadKey(), Key{Key::kUp});
}

TEST_F(TerminalInputTest, KeyWaitingDoesNotWait) {
  EXPECT_FALSE(device_->KeyWaiting());
  Type("z");
  EXPECT_TRUE(device_->KeyWaiting());
  EXPECT_TRUE(device_->KeyWaiting()) << "asking takes no key";
  EXPECT_EQ(device_->ReadKey(), Key::Character('z'));
  EXPECT_FALSE(device_->KeyWaiting());
}

TEST_F(TerminalInputTest, DropTypedKeysDropsEveryKeyTypedBefore) {
  // The text ends in an unfinished sequence on purpose: if ESC [ outlived the drop, the k typed
  // next would complete it and be lost as a letter.
  Type("xyz\x1b[");
  EXPECT_TRUE(device_->KeyWaiting());  // some are decoded, some still in the terminal
  device_->DropTypedKeys();
  Type("k");
  EXPECT_EQ(device_->ReadKey(), Key::Character('k'));
}

TEST_F(TerminalInputTest, RawModeWhileItRunsAndTheSettingsBackAfter) {
  termios running{};
  tcgetattr(slave_, &running);
  EXPECT_EQ(running.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(running.c_iflag & (ICRNL | IXON), 0u);
  Drawn();
  Screen screen;
  screen.At(1, 1).character = 'A';
  device_->Show(screen, CursorView{1, 2, CursorShape::kUnderline});
  EXPECT_NE(Drawn().find("A"), std::string::npos);
  device_->Show(screen, CursorView{1, 2, CursorShape::kUnderline});
  EXPECT_EQ(Drawn(), "") << "nothing changed, nothing sent";
  device_->Restore();
  termios after{};
  tcgetattr(slave_, &after);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
  EXPECT_EQ(after.c_oflag, before_.c_oflag);
  EXPECT_EQ(after.c_cflag, before_.c_cflag);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  const std::string restore = Drawn();
  EXPECT_NE(restore.find("\x1b[?7h"), std::string::npos);
  EXPECT_NE(restore.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(restore.find("\x1b[?1036l"), std::string::npos) << "meta sends escape off again";
}

// The charset question goes out as the device is made, and the device goes
// on without its answer: the answer is taken when first needed, here by the
// first frame, and only then is the question cleared.
TEST(TerminalCharsetAnswer, IsTakenWhenTheFirstFrameNeedsIt) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  fcntl(master, F_SETFL, O_NONBLOCK);
  const auto drawn = [&] {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
  };
  {
    TerminalDevice device(slave, slave, TerminalLook{Charset::kUtf8, true}, TerminalOptions{true, false});
    const std::string asked = drawn();
    EXPECT_NE(asked.find(kCharsetQuestion), std::string::npos);
    EXPECT_EQ(asked.find(kCharsetQuestionCleared), std::string::npos) << "the answer is not waited for yet";
    // A PC-font terminal: the two bytes of UTF-8 take two columns, 0x82 one more.
    const std::string answer = "\x1b[1;3R\x1b[1;4R";
    ASSERT_EQ(write(master, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
    Screen screen;
    screen.At(1, 1).character = 0xCD;
    device.Show(screen, CursorView{1, 2, CursorShape::kUnderline});
    const std::string shown = drawn();
    const std::size_t cleared = shown.find(kCharsetQuestionCleared);
    ASSERT_NE(cleared, std::string::npos);
    EXPECT_LT(cleared, shown.find("\xCD")) << "cleared before the frame, drawn in CP437";
    EXPECT_EQ(device.look().charset, Charset::kCp437);
  }
  close(slave);
  close(master);
}

// An answer that came while the program was busy past the time allowed is
// still read, not taken for typed keys.
TEST(TerminalCharsetAnswer, StandingThereWhenTheTimeIsUpItIsRead) {
  int answers[2];
  int cleared[2];
  ASSERT_EQ(pipe(answers), 0);
  ASSERT_EQ(pipe(cleared), 0);
  const std::string answer = "\x1b[1;2R\x1b[1;2R";
  ASSERT_EQ(write(answers[1], answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
  const CharsetAnswer got =
      TakeCharsetAnswer(cleared[1], answers[0], std::chrono::steady_clock::now() - std::chrono::seconds(1));
  EXPECT_EQ(got.charset, Charset::kUtf8);
  EXPECT_EQ(got.typed, "");
  char buffer[16] = {};
  EXPECT_EQ(read(cleared[0], buffer, sizeof buffer), static_cast<ssize_t>(sizeof kCharsetQuestionCleared - 1));
  for (const int end : {answers[0], answers[1], cleared[0], cleared[1]}) close(end);
}

}  // namespace
}  // namespace zolma
