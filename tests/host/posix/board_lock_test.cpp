// The lock file on a POSIX host: links, other processes, read-only boards.
#include "files/board_lock.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ordinary_user.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;
using State = BoardLock::State;

TEST(BoardLockOnPosix, NamesTheProcessThatHoldsIt) {
  TempFolder folder;
  // The pipe tells the parent when the child has tried the lock: read blocks until the one byte
  // comes, so the second lock is not tried too early.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const BoardLock lock(kBoardLockName);
    const char held = lock.state() == State::kHeld ? 'y' : 'n';
    // The child leaves by _exit: returning would run the rest of the test, and the folder's
    // destructor, a second time.
    if (write(ready[1], &held, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  // With the parent's write end closed, a child that dies early makes read return 0 and fail the
  // test instead of blocking it.
  close(ready[1]);
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  EXPECT_EQ(held, 'y');
  {
    const BoardLock second(kBoardLockName);
    EXPECT_EQ(second.state(), State::kHeldByOther);
    EXPECT_EQ(second.holder(), static_cast<unsigned long>(child));
  }
  // A holder killed leaves its file, but its lock goes with it.
  kill(child, SIGKILL);
  int status = 0;
  // kill only sends the signal. The wait makes sure the child has ended before the lock is tried
  // again.
  waitpid(child, &status, 0);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{".zolma.lck"}));
  const BoardLock next(kBoardLockName);
  EXPECT_EQ(next.state(), State::kHeld);
  EXPECT_EQ(ReadFileBytes(".zolma.lck"), std::to_string(getpid()) + "\n");
}

TEST(BoardLockOnPosix, HoldsOnlyItsOwnIdWhetherTheFileIsNewOrLeftLonger) {
  TempFolder folder;
  const std::string ours = std::to_string(getpid()) + "\n";
  {
    const BoardLock fresh(kBoardLockName);
    ASSERT_EQ(fresh.state(), State::kHeld);
    EXPECT_EQ(ReadFileBytes(".zolma.lck"), ours);
  }
  EXPECT_TRUE(FolderNames().empty());
  // The text left here is longer than our id line, so a write that did not cut the file would
  // leave a tail.
  WriteFileBytes(".zolma.lck", "4294967295\nleft by a run long gone\n");
  const BoardLock taken(kBoardLockName);
  ASSERT_EQ(taken.state(), State::kHeld);
  EXPECT_EQ(ReadFileBytes(".zolma.lck"), ours);
}

TEST(BoardLockOnPosix, ALinkOrASecondNameLeadsNowhere) {
  struct Case {
    const char* name;
    void (*make)();
  };
  const Case cases[] = {
      {"a symbolic link to a file", [] { fs::create_symlink("other.txt", ".zolma.lck"); }},
      {"a dangling symbolic link", [] { fs::create_symlink("made.txt", ".zolma.lck"); }},
      {"a second name of a file", [] { fs::create_hard_link("other.txt", ".zolma.lck"); }},
      {"a pipe", [] { ASSERT_EQ(mkfifo(".zolma.lck", 0666), 0); }},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WriteFileBytes("other.txt", "the sysop's own file\r\n");
    c.make();
    // Taken before the lock is tried, so the comparison catches a removed link as well as a
    // made.txt created through the dangling one.
    const std::vector<std::string> before = FolderNames();
    {
      const BoardLock lock(kBoardLockName);
      EXPECT_EQ(lock.state(), State::kUnavailable) << c.name;
    }
    EXPECT_EQ(ReadFileBytes("other.txt"), "the sysop's own file\r\n") << c.name;
    EXPECT_EQ(FolderNames(), before) << c.name;
  }
}

TEST(BoardLockOnPosix, AReadOnlyBoardStillTellsOfAHolder) {
  // Permission bits do not hold back the superuser, so as root the modes set below would prove
  // nothing.
  ZOLMA_RUN_AS_ORDINARY_USER();
  TempFolder folder;
  {
    const BoardLock holder(kBoardLockName);
    ASSERT_EQ(holder.state(), State::kHeld);
    ASSERT_EQ(chmod(".zolma.lck", 0444), 0);
    ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
    // Both locks are in this one process, so the first must bar the second even there, and the
    // holder named is our own id.
    const BoardLock second(kBoardLockName);
    EXPECT_EQ(second.state(), State::kHeldByOther);
    EXPECT_EQ(second.holder(), static_cast<unsigned long>(getpid()));
    // The holder needs a writable folder to remove its file as it ends. After that the folder is
    // closed again with no lock file in it and none can be made.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
  }
  ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
  EXPECT_EQ(BoardLock(kBoardLockName).state(), State::kUnavailable);
  ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
}

}  // namespace
}  // namespace zolma
