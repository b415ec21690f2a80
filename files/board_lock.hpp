// The mark that an editor has a board's catalogue open: an advisory lock on a
// small lock file beside it, which holds the process id of its holder. It
// stops no one: the board and the bulletin read the catalogue as ever, and a
// second editor is only told. The system drops the lock when its holder
// ends, however it ends, so a killed editor never leaves a board marked.
// The host half (the system calls) stands in host/posix/board_lock.cpp and
// host/windows/board_lock.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zolma {

// The lock file of the catalogue in the current folder.
inline constexpr std::string_view kBoardLockName = ".zolma.lck";

class BoardLock {
 public:
  enum class State {
    kHeld,         // this process holds it
    kHeldByOther,  // another process holds it; holder() tells which, when known
    kUnavailable,  // no lock could be had (a read-only folder): nothing is known
  };

  // Tries once, without waiting, to take the lock of the lock file named
  // (a DOS name); it is held until the object goes.
  explicit BoardLock(std::string_view dosName);
  ~BoardLock();
  BoardLock(const BoardLock&) = delete;
  BoardLock& operator=(const BoardLock&) = delete;

  State state() const { return state_; }
  // The process id of the other holder; 0 when not known.
  unsigned long holder() const { return holder_; }

 private:
  State state_ = State::kUnavailable;
  unsigned long holder_ = 0;
  std::intptr_t handle_ = -1;  // the host's open lock file while held, or -1
  std::string path_;           // its host path
};

}  // namespace zolma
