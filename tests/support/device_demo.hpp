// The device demo (tests/programs/device_demo.cpp) on a pseudo-terminal: what
// every way out of it must leave.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/pty_session.hpp"

namespace zolma::testing {

inline constexpr char kDeviceDemo[] = ZOLMA_TEST_PROGRAMS_DIR "/device_demo";

// The screen stays; the last row holds "bottom line", so the terminal scrolls
// up one row and the prompt goes under it, whatever the cursor's row was;
// autowrap is on again and the colours are the terminal's own.
inline void ExpectDeviceDemoGaveTheTerminalBack(const PtySession& session) {
  const VtermScreen& screen = session.screen();
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_TRUE(screen.Contains("Device demo")) << "the screen stays";
  // qemu-user reports a signal that dumps core (SIGQUIT) on the terminal
  // itself, after the program gave it back: one line more there.
  const bool emulatorNotice =
      kTestsUnderEmulator && screen.RowText(24).find("qemu: uncaught target signal") != std::string::npos;
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_NE(screen.RowText(emulatorNotice ? 23 : 24).find("bottom line"), std::string::npos) << screen.Dump();
  EXPECT_EQ(screen.RowText(25), std::string(80, ' '));
  const std::string& out = session.output();
  EXPECT_NE(out.rfind("\x1b[?7h"), std::string::npos) << "autowrap back on";
  EXPECT_GT(out.rfind("\x1b[0m"), out.rfind("\x1b[?7l")) << "colours reset at the end";
}

}  // namespace zolma::testing
