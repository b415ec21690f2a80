// What the POSIX file calls share: an open that a signal does not cut short,
// a descriptor closed on every way out, whether a name still stands for an
// open file, and a folder's entries read.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace zolma {

inline int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int descriptor;
  do {
    descriptor = open(path, flags, mode);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// Whether the name still stands for the open file (it was not removed or
// replaced meanwhile); open learns what the open file is.
inline bool StillNamed(int descriptor, const std::string& path, struct stat& open) {
  struct stat named;
  return fstat(descriptor, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

inline bool StillNamed(int descriptor, const std::string& path) {
  struct stat open;
  return StillNamed(descriptor, path, open);
}

// A descriptor closed on every way out of the scope that opened it.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// Calls each with the name of every entry of the folder open as descriptor
// ("." and ".." left out), read straight into a buffer on the stack: no
// listing object and no look at the folder first. A read that fails ends
// the listing there, as the end of the folder does.
template <typename Each>
void EachFolderEntry(int descriptor, Each&& each) {
  alignas(8) char entries[32 * 1024];
  for (;;) {
    const ssize_t got = getdents64(descriptor, entries, sizeof entries);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") each(name);
      at += entry->d_reclen;
    }
  }
}

}  // namespace zolma
