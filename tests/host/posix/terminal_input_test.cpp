#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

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

}  // namespace
}  // namespace zolma
