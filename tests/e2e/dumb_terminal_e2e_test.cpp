// The real programs on a terminal that cannot move its cursor (TERM=dumb):
// the bulletin as plain lines, the editor refused with the terminal as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_session.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

const std::string kBoard = std::string(ZOLMA_SOURCE_DIR) + "/examples/board";

PtyOptions OnDumbTerminal(const std::vector<std::string>& argv, const std::string& folder) {
  PtyOptions options;
  options.argv = argv;
  options.cwd = folder;
  options.env.push_back({"TERM", std::string("dumb")});
  return options;
}

TEST(DumbTerminal, TheEditorEndsAtOnceAndLeavesTheTerminalAlone) {
  TempFolder folder;
  CopyTree(kBoard, "board");
  const std::string board = folder.Path() + "/board";
  const std::vector<std::string> before = FolderNames(board);
  PtySession session(OnDumbTerminal({ZOLMAED3_PATH}, board));
  ASSERT_TRUE(session.WaitForExit().has_value());
  EXPECT_EQ(session.ExitCode(), 1);
  // Only the line on standard error: no query, no mode, no screen.
  EXPECT_EQ(session.output(), "zolmaed3: this terminal (TERM=dumb) cannot show a full screen\r\n");
  EXPECT_TRUE(session.SettingsRestored());
  EXPECT_EQ(FolderNames(board), before);  // no backup made, nothing written
}

TEST(DumbTerminal, TheBulletinWritesPlainLines) {
  TempFolder folder;
  CopyTree(kBoard, "board");
  const std::string board = folder.Path() + "/board";
  PtySession session(OnDumbTerminal({ZOLMABLT_PATH, "PPE", "BLT9"}, board));
  ASSERT_TRUE(session.WaitForExit().has_value());
  EXPECT_EQ(session.ExitCode(), 0);
  const std::string& output = session.output();
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
  EXPECT_EQ(output.rfind("                            ZOLMA Bulletin Generator\r\n", 0), 0u) << output;
  EXPECT_NE(output.find("\r\nEmber Knight: Legends of the Hollow "), std::string::npos) << output;
  EXPECT_TRUE(output.ends_with("\r\nBye!\r\n")) << output;
  EXPECT_TRUE(session.SettingsRestored());
  EXPECT_TRUE(std::filesystem::exists(board + "/BLT9"));
}

}  // namespace
}  // namespace zolma
