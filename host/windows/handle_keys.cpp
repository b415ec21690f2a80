#include "host/windows/handle_keys.hpp"

namespace zolma {
namespace {

constexpr DWORD kEscapePauseMilliseconds = 25;
constexpr DWORD kPipePollMilliseconds = 5;

}  // namespace

HandleKeys::HandleKeys(HANDLE input)
    : input_(input), type_(GetFileType(input)), decoder_(KeyDecoder::Options{false, true}) {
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

void HandleKeys::Poll(DWORD timeoutMilliseconds) {
  if (ended_) return;
  if (decoder_.Incomplete() && timeoutMilliseconds > kEscapePauseMilliseconds) {
    timeoutMilliseconds = kEscapePauseMilliseconds;
  }
  if (!Ready(timeoutMilliseconds)) {
    if (decoder_.Incomplete()) {
      decoder_.Expire();
      Drain();
    }
    return;
  }
  char buffer[4096];
  DWORD got = 0;
  if (ReadFile(input_, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    decoder_.Feed(std::string_view(buffer, got));
  } else {
    decoder_.Expire();
    ended_ = true;
  }
  Drain();
}

void HandleKeys::Drain() {
  while (auto event = decoder_.Next()) events_.push_back(*event);
}

void HandleKeys::Clear() {
  decoder_.Clear();
  events_.clear();
}

}  // namespace zolma
