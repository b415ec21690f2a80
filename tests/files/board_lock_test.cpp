/*
 * Checks a lock file that lets one holder at a time work in a folder. Each test first makes a
 * TempFolder, so that the relative lock name lands there, then compares state(), holder() and the
 * folder's names as locks come and go. A lock's lifetime is its hold: destroying the holder
 * removes the file, while destroying a lock that was refused leaves it in place.
 */
#include "files/board_lock.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace zolma {
namespace {

using State = BoardLock::State;

TEST(BoardLock, OneHolderAtATimeAndNoFileLeftAfterIt) {
  TempFolder folder;
  auto first = std::make_unique<BoardLock>(kBoardLockName);
  EXPECT_EQ(first->state(), State::kHeld);
  EXPECT_EQ(first->holder(), 0u);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{".zolma.lck"}));
  // Its process id, as text, is what stands in the lock file.
  const std::string id = ReadFileBytes(".zolma.lck");
  ASSERT_FALSE(id.empty());
  const unsigned long holder = std::stoul(id);

  {
    const BoardLock second(kBoardLockName);
    EXPECT_EQ(second.state(), State::kHeldByOther);
    EXPECT_EQ(second.holder(), holder);
  }
  // The second, which never held it, took nothing away.
  EXPECT_EQ(BoardLock(kBoardLockName).state(), State::kHeldByOther);
  EXPECT_EQ(ReadFileBytes(".zolma.lck"), id);

  // Nothing but the destructor ends the hold, which is why the first lock stands in a unique_ptr.
  first.reset();
  EXPECT_EQ(FolderNames(), std::vector<std::string>{});
  const BoardLock after(kBoardLockName);
  EXPECT_EQ(after.state(), State::kHeld);
}

TEST(BoardLock, ALockFileLeftByAnEndedHolderIsTakenOver) {
  TempFolder folder;
  // A file that merely exists is no proof of a holder; the text in it must change once the lock is
  // taken.
  WriteFileBytes(".zolma.lck", "999999\n");
  {
    const BoardLock lock(kBoardLockName);
    EXPECT_EQ(lock.state(), State::kHeld);
    EXPECT_NE(ReadFileBytes(".zolma.lck"), "999999\n");
  }
  EXPECT_EQ(FolderNames(), std::vector<std::string>{});
}

TEST(BoardLock, WhatIsNotAPlainFileIsNeverWritten) {
  TempFolder folder;
  std::filesystem::create_directory(".zolma.lck");
  EXPECT_EQ(BoardLock(kBoardLockName).state(), State::kUnavailable);
  EXPECT_TRUE(std::filesystem::is_directory(".zolma.lck"));
}

}  // namespace
}  // namespace zolma
