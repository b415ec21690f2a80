#include "files/board_lock.hpp"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "files/dos_files.hpp"
#include "host/windows/file_handle.hpp"

namespace zolma {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The locked byte lies far beyond the process id, which a locked range would
// hide from the others' reads.
constexpr DWORD kLockedByteHigh = 1;
// A holder writes its process id just after it takes the lock.
constexpr int kIdReadTries = 50;
constexpr DWORD kIdReadPauseMilliseconds = 2;

unsigned long HolderId(HANDLE file) {
  for (int attempt = 0; attempt < kIdReadTries; ++attempt) {
    char text[32] = {};
    DWORD got = 0;
    OVERLAPPED start{};
    if (ReadFile(file, text, sizeof text - 1, &got, &start) && got > 0) {
      char* end = nullptr;
      const unsigned long id = std::strtoul(text, &end, 10);
      if (id != 0 && end != text && (*end == '\r' || *end == '\n' || *end == '\0')) return id;
    }
    Sleep(kIdReadPauseMilliseconds);
  }
  return 0;
}

}  // namespace

BoardLock::BoardLock(std::string_view dosName) : path_(HostPath(dosName)) {
  const std::wstring path = Wide(path_);
  // No right to delete through the handle: others may then read the file
  // without sharing its deletion.
  // Hidden when made, as its leading dot hides it on the other hosts.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  bool writable = true;
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    writable = false;
    file = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  }
  if (file == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION information;
  // Only a plain file of its own is ever written: no link, no second name.
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
      information.nNumberOfLinks != 1) {
    CloseHandle(file);
    return;
  }
  OVERLAPPED lockedByte{};
  lockedByte.OffsetHigh = kLockedByteHigh;
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &lockedByte)) {
    if (GetLastError() == ERROR_LOCK_VIOLATION) {
      state_ = State::kHeldByOther;
      holder_ = HolderId(file);
    }
    CloseHandle(file);
    return;
  }
  const std::string id = std::to_string(GetCurrentProcessId()) + "\r\n";
  DWORD written = 0;
  OVERLAPPED start{};
  if (!writable || !WriteFile(file, id.data(), static_cast<DWORD>(id.size()), &written, &start) ||
      written != id.size()) {
    CloseHandle(file);
    return;
  }
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(id.size());
  if (SetFilePointerEx(file, end, nullptr, FILE_BEGIN)) SetEndOfFile(file);
  state_ = State::kHeld;
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

BoardLock::~BoardLock() {
  if (handle_ == -1) return;
  const auto file = reinterpret_cast<HANDLE>(handle_);
  // Removed while still held, so that no one takes a lock on the name in
  // between; the name goes once the last handle to it is closed.
  DeleteFileW(Wide(path_).c_str());
  CloseHandle(file);
}

}  // namespace zolma
