/*
 * Makes a single read call and sorts its result into bytes, end of input, or neither.
 */
#include "host/posix/input_bytes.hpp"

#include <unistd.h>

#include <cerrno>

namespace zolma {

KeyInput::Input ReadInputBytes(int input) {
  KeyInput::Input got;
  char buffer[4096];
  const ssize_t n = read(input, buffer, sizeof buffer);
  if (n > 0) {
    got.bytes.assign(buffer, static_cast<std::size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    // A zero read ends input whatever errno holds; EAGAIN leaves it open.
    got.ended = true;
  }
  return got;
}

}  // namespace zolma
