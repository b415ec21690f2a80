// What the Windows file calls share: a handle closed on every way out, and
// names turned between CP437 bytes and the wide text the calls take.
#pragma once

#include <windows.h>
// windows.h names the system's own call so; the file services' is ours.
#undef ReplaceFile

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zolma {

// A handle closed on every way out of the scope that opened it. Calls that
// fail give INVALID_HANDLE_VALUE or null; both are none.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

// A search of FindFirstFileW, closed on every way out.
struct SearchCloser {
  void operator()(HANDLE search) const { FindClose(search); }
};
using Search = std::unique_ptr<void, SearchCloser>;
inline Search StartSearch(const std::wstring& pattern, WIN32_FIND_DATAW& found) {
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  return Search(search == INVALID_HANDLE_VALUE ? nullptr : search);
}

// A host path (CP437 bytes) as the wide text the system's calls take.
std::wstring Wide(std::string_view host);

// A name the system gave back, as CP437 bytes; none when a character has no
// CP437 byte.
std::optional<std::string> Narrow(const wchar_t* wide, std::size_t length);

}  // namespace zolma
