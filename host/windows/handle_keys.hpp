// Keys read as bytes: from a file, a pipe or the NUL device, or from a
// console left in its line mode. The bytes are CP437 characters, decoded as
// a terminal's would be, with each line end an Enter.
#pragma once

#include <windows.h>

#include <deque>

#include "console/key_decoder.hpp"

namespace zolma {

class HandleKeys {
 public:
  explicit HandleKeys(HANDLE input);

  // Waits up to timeoutMilliseconds (INFINITE: no limit) for bytes and
  // decodes what came into keys; an ESC with nothing behind it for a moment
  // stands alone.
  void Poll(DWORD timeoutMilliseconds);
  std::deque<KeyEvent>& events() { return events_; }
  // No byte can ever come again.
  bool ended() const { return ended_; }
  void Clear();

 private:
  bool Ready(DWORD timeoutMilliseconds);
  void Drain();

  HANDLE input_;
  DWORD type_;
  bool isConsole_ = false;
  bool ended_ = false;
  KeyDecoder decoder_;
  std::deque<KeyEvent> events_;
};

}  // namespace zolma
