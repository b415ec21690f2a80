// Keys read as bytes: from a file, a pipe or the NUL device, or from a
// console left in its line mode. The bytes are CP437 characters, for the key
// queue to decode as a terminal's would be, with each line end an Enter.
#pragma once

#include <windows.h>

#include "console/key_queue.hpp"

namespace zolma {

class HandleKeys : public KeyInput {
 public:
  explicit HandleKeys(HANDLE input);

  // How the key queue decodes the bytes.
  static constexpr KeyDecoder::Options kDecoding{false, true};

  Input WaitForInput(std::chrono::microseconds timeout) override;

 private:
  bool Ready(DWORD timeoutMilliseconds);

  HANDLE input_;
  DWORD type_;
  bool isConsole_ = false;
};

}  // namespace zolma
