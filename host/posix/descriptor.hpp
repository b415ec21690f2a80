// What the POSIX file calls share: an open that a signal does not cut short,
// and a descriptor closed on every way out.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zolma {

inline int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int descriptor;
  do {
    descriptor = open(path, flags, mode);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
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

}  // namespace zolma
