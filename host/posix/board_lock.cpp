#include "files/board_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "files/dos_files.hpp"
#include "host/posix/descriptor.hpp"

namespace zolma {

namespace {

// A holder that released the lock, or removed the file, between our looks
// makes the look start again; it cannot go on for long.
constexpr int kTries = 20;
// A holder writes its process id just after it takes the lock.
constexpr int kIdReadTries = 50;
constexpr long kIdReadPauseNanoseconds = 2'000'000;

int OpenLockFile(const std::string& path, int access) {
  int descriptor;
  do {
    // Never through a link, never blocking on a pipe: the board folder is
    // shared, and the lock file must not lead to another file.
    descriptor = open(path.c_str(), access | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// Only a plain file of its own (no second name to it) is ever written.
bool IsLockFile(int descriptor) {
  struct stat status;
  return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1;
}

unsigned long HolderId(int descriptor) {
  for (int attempt = 0; attempt < kIdReadTries; ++attempt) {
    char text[32] = {};
    const ssize_t got = pread(descriptor, text, sizeof text - 1, 0);
    if (got > 0) {
      char* end = nullptr;
      const unsigned long id = std::strtoul(text, &end, 10);
      if (id != 0 && end != text && (*end == '\n' || *end == '\0')) return id;
    }
    const struct timespec pause{0, kIdReadPauseNanoseconds};
    nanosleep(&pause, nullptr);
  }
  return 0;
}

}  // namespace

BoardLock::BoardLock(std::string_view dosName) : path_(HostPath(dosName)) {
  for (int attempt = 0; attempt < kTries; ++attempt) {
    bool writable = true;
    int descriptor = OpenLockFile(path_, O_RDWR);
    if (descriptor < 0 && (errno == EACCES || errno == EROFS)) {
      // Another user's lock file, or a read-only board: it can still tell
      // whether someone holds it.
      writable = false;
      descriptor = OpenLockFile(path_, O_RDONLY);
    }
    if (descriptor < 0) return;
    if (!IsLockFile(descriptor)) {
      close(descriptor);
      return;
    }
    int locked;
    do {
      locked = flock(descriptor, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      const bool heldElsewhere = errno == EWOULDBLOCK;
      if (heldElsewhere) {
        state_ = State::kHeldByOther;
        holder_ = HolderId(descriptor);
      }
      close(descriptor);
      return;
    }
    // Taken: but a holder that ended may have removed the file after we
    // opened it; a lock on a file no one can find any longer marks nothing.
    struct stat status;
    if (!StillNamed(descriptor, path_, status)) {
      close(descriptor);
      continue;
    }
    if (!writable) {
      close(descriptor);
      return;
    }
    // A file made just now is empty: truncating it anyway makes ext4 write
    // it out when it is closed (its guard for files rewritten by truncation),
    // a disk write at every end for a file removed unread.
    const std::string id = std::to_string(getpid()) + "\n";
    if ((status.st_size != 0 && ftruncate(descriptor, 0) != 0) ||
        pwrite(descriptor, id.data(), id.size(), 0) != static_cast<ssize_t>(id.size())) {
      close(descriptor);
      return;
    }
    state_ = State::kHeld;
    handle_ = descriptor;
    return;
  }
}

BoardLock::~BoardLock() {
  if (handle_ < 0) return;
  const int descriptor = static_cast<int>(handle_);
  // Removed while still held, so that no one takes a lock on the name in
  // between; one who opened it already finds it gone and starts again.
  if (StillNamed(descriptor, path_)) unlink(path_.c_str());
  close(descriptor);
}

}  // namespace zolma
