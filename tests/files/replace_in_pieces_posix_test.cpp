// A file written in pieces when a signal asks the program to end part way:
// it ends at the next piece, the new file removed, the old one whole; an
// ignored signal ends nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "files/replace_file.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

using Names = std::vector<std::string>;

const std::string kOld = "the old bulletin\r\n";
constexpr std::size_t kPiece = 4096;

// In a child: the file written in 40 pieces, a SIGTERM sent to itself after
// the third. The child's status.
int WriteWithSignalPartWay(bool ignored) {
  const pid_t child = fork();
  if (child == 0) {
    if (ignored) std::signal(SIGTERM, SIG_IGN);
    try {
      ReplaceFileWith("BLT9", "WriteBulletin", {}, [](FileSink& sink) {
        const std::string piece(kPiece, 'x');
        for (int i = 0; i < 40; ++i) {
          if (i == 3) kill(getpid(), SIGTERM);
          sink.Write(piece);
        }
      }, kPiece);
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  return status;
}

TEST(ReplaceInPiecesSignals, ASignalPartWayEndsTheRunAndLeavesTheOldFile) {
  TempFolder folder;
  WriteFileBytes("BLT9", kOld);
  const int status = WriteWithSignalPartWay(false);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(ReadFileBytes("BLT9"), kOld);
  EXPECT_EQ(FolderNames(), Names{"BLT9"});
}

TEST(ReplaceInPiecesSignals, AnIgnoredSignalEndsNothing) {
  TempFolder folder;
  WriteFileBytes("BLT9", kOld);
  const int status = WriteWithSignalPartWay(true);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFileBytes("BLT9"), std::string(40 * kPiece, 'x'));
  EXPECT_EQ(FolderNames(), Names{"BLT9"});
}

}  // namespace
}  // namespace zolma
