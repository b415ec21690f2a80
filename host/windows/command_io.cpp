/*
 * Reads files and standard input whole, writes UTF-8 to the standard streams, checks and enters
 * folders, and asks the console for its width and whether it takes escape sequences. ReadAll and
 * WriteTo hold the loops that the public functions share, and a failure comes back as false with a
 * text from Reason. WriteTo sends a console UTF-16 and anything else the bytes unchanged.
 */
#include "host/command_io.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "host/windows/file_handle.hpp"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace zolma {
namespace {

// An unlisted code keeps its number, so 87 gives "Windows error 87".
std::string Reason(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
      return "Permission denied";
    case ERROR_SHARING_VIOLATION:
      return "The file is in use by another program";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return "Broken pipe";
    default:
      return "Windows error " + std::to_string(error);
  }
}

// GetConsoleMode fails on files and pipes, which tells them from a console. GetStdHandle may give
// null when the process has no such stream.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// Appends, so what bytes held before stays, as does what was read ahead of a failure. A file ends
// with a read of zero bytes, a pipe with ERROR_BROKEN_PIPE.
bool ReadAll(HANDLE handle, std::string& bytes, std::string& why) {
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE) return true;  // the writer closed its end
      why = Reason(error);
      return false;
    }
    if (got == 0) return true;
    bytes.append(buffer, got);
  }
}

bool WriteTo(DWORD which, std::string_view utf8, std::string& why) {
  HANDLE handle = GetStdHandle(which);
  if (IsConsole(handle)) {
    // The first call measures, the second converts. The text is converted whole before it is cut
    // into parts, so no UTF-8 sequence is split; an empty text gives length 0 and skips the loop.
    std::wstring wide(static_cast<std::size_t>(
                          MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0)),
                      L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        static_cast<int>(wide.size()));
    std::size_t done = 0;
    while (done < wide.size()) {
      DWORD written = 0;
      // 20000 units are offered as 8192, 8192 and 3616 when each part is taken in full.
      const DWORD part = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
      if (!WriteConsoleW(handle, wide.data() + done, part, &written, nullptr) || written == 0) {
        why = Reason(GetLastError());
        return false;
      }
      done += written;
    }
    return true;
  }
  std::size_t done = 0;
  while (done < utf8.size()) {
    DWORD written = 0;
    // A write may take less than offered, so done moves by what was taken; one that takes nothing
    // ends the loop instead of repeating forever.
    if (!WriteFile(handle, utf8.data() + done, static_cast<DWORD>(utf8.size() - done), &written, nullptr) ||
        written == 0) {
      why = Reason(GetLastError());
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace

// An empty result means the folder exists. A name Windows cannot parse counts as no such folder
// too.
std::string BoardFolderProblem(const std::string& folder) {
  const DWORD attributes = GetFileAttributesW(Wide(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
               ? "no such folder"
               : Reason(error);
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ? "is not a folder" : "";
}

// The check runs first so that a plain file is reported as "is not a folder". The change holds for
// the whole process: relative paths resolve from the new folder afterwards.
std::string EnterFolder(const std::string& folder) {
  if (std::string problem = BoardFolderProblem(folder); !problem.empty()) return problem;
  if (!SetCurrentDirectoryW(Wide(folder).c_str())) return Reason(GetLastError());
  return "";
}

bool ReadHostFile(const std::string& hostPath, std::string& bytes, std::string& why) {
  // Sharing everything lets the open succeed while another program has the file open for writing
  // or deletion.
  HANDLE file = CreateFileW(Wide(hostPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened, so the attributes are asked to
    // name that case.
    const DWORD attributes = GetFileAttributesW(Wide(hostPath).c_str());
    why = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "is a folder"
                                                                                                 : Reason(GetLastError());
    return false;
  }
  const bool read = ReadAll(file, bytes, why);
  CloseHandle(file);
  return read;
}

bool ReadStandardInput(std::string& bytes, std::string& why) {
  return ReadAll(GetStdHandle(STD_INPUT_HANDLE), bytes, why);
}

// The output mode belongs to the console, not to this process, so the former mode is put back even
// after a failed write. With sequences false, or a file or pipe as output, it is left alone.
bool WriteStandardOutput(std::string_view utf8, std::string& why, bool sequences) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  const bool console = IsConsole(output) && GetConsoleMode(output, &mode);
  const bool set = sequences && console && SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  const bool written = WriteTo(STD_OUTPUT_HANDLE, utf8, why);
  if (set) SetConsoleMode(output, mode);
  return written;
}

void WriteStandardError(std::string_view utf8) {
  std::string why;
  WriteTo(STD_ERROR_HANDLE, utf8, why);
}

bool StandardOutputIsTerminal() { return IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)); }

// Measures the visible window, not the buffer behind it. Both edges are inclusive: columns 0 to 79
// give 80. Returns 0 when output is no console.
int TerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

// A file or pipe takes any bytes, hence true. A console is tried by switching the mode on and
// straight back, so WriteStandardOutput has to set it again for its own write.
bool TerminalTakesSequences() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!IsConsole(output) || !GetConsoleMode(output, &mode)) return true;
  if (!SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
  SetConsoleMode(output, mode);
  return true;
}

// The argument is ignored because WriteTo converts from UTF-8 itself for a console.
Charset TerminalCharset(Charset) { return Charset::kUtf8; }

}  // namespace zolma
