#include "host/host_start.hpp"

#include <windows.h>

#include "console/command_arguments.hpp"
#include "host/windows/console_window_device.hpp"
#include "host/windows/plain_device.hpp"
#include "text/cp437.hpp"

namespace zolma {
namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

HostStart StartOnHost(const HostOptions& options) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  HostStart host;
  host.screen = IsConsole(output);
  host.keyboard = IsConsole(input);
  // Plain text goes out in UTF-8 where the console reads UTF-8 (chcp 65001),
  // else as the CP437 bytes, which is what a DOS board's files and logs hold.
  host.utf8 = GetConsoleOutputCP() == CP_UTF8;
  if (host.screen) {
    host.device = std::make_unique<ConsoleWindowDevice>(input, output, options.drawWhatFits);
    host.flushLines = [] {};
  } else {
    UseLineDevice(host, std::make_unique<PlainDevice>(input, output, host.utf8));
  }
  return host;
}

// main's arguments came through the ANSI code page: a letter outside it is
// lost or turned into a look-alike, and its bytes were never CP437.
std::vector<std::string> HostArguments(int, char*[]) {
  const wchar_t* line = GetCommandLineW();
  std::u16string wide;
  for (; line != nullptr && *line != L'\0'; ++line) wide += static_cast<char16_t>(*line);
  return ArgumentsOfWindowsCommandLine(wide);
}

// Through the console's UTF-16 call when standard error is a console, so
// that the glyphs show whatever its code page; else as the plain lines' bytes.
void WriteErrorLine(const std::string& text, bool utf8) {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  if (IsConsole(error)) {
    std::wstring wide;
    for (char c : text) wide += static_cast<wchar_t>(Cp437Glyph(static_cast<std::uint8_t>(c)));
    wide += L"\r\n";
    WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::string out;
  AppendPlainText(out, text, utf8 ? PlainBytes::kUtf8 : PlainBytes::kCp437, "\r\n");
  out += "\r\n";
  WriteFile(error, out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
}

}  // namespace zolma
