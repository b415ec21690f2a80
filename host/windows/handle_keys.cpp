#include "host/windows/handle_keys.hpp"

namespace zolma {
namespace {

constexpr DWORD kPipePollMilliseconds = 5;

}  // namespace

HandleKeys::HandleKeys(HANDLE input) : input_(input), type_(GetFileType(input)) {
  DWORD mode = 0;
  isConsole_ = GetConsoleMode(input, &mode) != 0;
}

bool HandleKeys::Ready(DWORD timeoutMilliseconds) {
  if (timeoutMilliseconds == INFINITE) return true;
  // A console read in its line mode waits for a whole line, which cannot be
  // told ahead: it is only read when the caller waits anyway.
  if (isConsole_) return false;
  if (type_ != FILE_TYPE_PIPE) return true;  // a file or the NUL device answers at once
  const ULONGLONG end = GetTickCount64() + timeoutMilliseconds;
  for (;;) {
    DWORD waiting = 0;
    // A pipe whose writer is gone reads as its end.
    if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &waiting, nullptr) || waiting > 0) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(kPipePollMilliseconds);
  }
}

KeyInput::Input HandleKeys::WaitForInput(std::chrono::microseconds timeout) {
  Input got;
  if (!Ready(static_cast<DWORD>(TimeoutMilliseconds(timeout)))) return got;
  char buffer[4096];
  DWORD read = 0;
  if (ReadFile(input_, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    got.bytes.assign(buffer, read);
  } else {
    got.ended = true;
  }
  return got;
}

}  // namespace zolma
