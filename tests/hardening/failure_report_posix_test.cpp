// The failure report of a real run: the key pressed the moment the request
// shows ends the program, run after run.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/run_failure.hpp"
#include "support/pty_session.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

// Enough runs that a key lost between the request and the wait shows.
constexpr int kRuns = 100;

TEST(FailureReport, KeyPressedAsSoonAsAskedEndsTheProgram) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", "A door\r\n");
  WriteFileBytes("PPE/001.lst", "");  // no item: the run fails
  int ended = 0;
  for (int run = 0; run < kRuns; ++run) {
    PtyOptions options;
    options.argv = {ZOLMABLT_PATH, "PPE", "BLT"};
    options.cwd = folder.Path();
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText("Hit any key to return to system")) << session.screen().Dump();
    session.Send(" ");
    if (session.WaitForExit(std::chrono::seconds(2)) && session.ExitCode() == 255) ++ended;
  }
  EXPECT_EQ(ended, kRuns);
}

}  // namespace
}  // namespace zolma
