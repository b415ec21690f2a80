#include "host/host_program.hpp"

#include <windows.h>

#include <memory>

#include "files/run_failure.hpp"
#include "host/windows/console_window_device.hpp"
#include "host/windows/plain_device.hpp"
#include "text/cp437.hpp"

namespace zolma {
namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// Plain text goes out in UTF-8 where the console reads UTF-8 (chcp 65001),
// else as the CP437 bytes, which is what a DOS board's files and logs hold.
bool OutputIsUtf8() { return GetConsoleOutputCP() == CP_UTF8; }

// A line on standard error: through the console's UTF-16 call when it is a
// console, so that the glyphs show whatever its code page, else as bytes.
void WriteError(const std::string& text, bool utf8) {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (IsConsole(error)) {
    std::wstring wide;
    for (char c : text) wide += static_cast<wchar_t>(Cp437Glyph(static_cast<std::uint8_t>(c)));
    wide += L"\r\n";
    DWORD written = 0;
    WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::string out;
  for (char c : text) AppendGlyph(out, static_cast<std::uint8_t>(c), utf8);
  out += "\r\n";
  DWORD written = 0;
  WriteFile(error, out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
}

// On the console, starting on a new line; with waitForKey (keyboard and
// screen both a console) then a request for a key, the keys typed before
// dropped, and a wait for a fresh one.
void ShowFailureReport(TextConsole& console, const RunFailure& failure, std::string_view programName,
                       bool waitForKey) {
  if (console.CursorColumn() != 1) console.PrintText("");
  console.PrintText(FailureReportLine(failure, programName));
  if (!waitForKey) {
    console.Show();
    return;
  }
  console.PrintInline(kReturnToSystem);
  console.device().DropTypedKeys();
  console.Show();
  console.device().ReadKey();  // any key, or the end of input
}

}  // namespace

int RunOnHost(std::string_view programName, const std::function<int(TextConsole&)>& body) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const bool outputIsConsole = IsConsole(output);
  const bool inputIsConsole = IsConsole(input);
  const bool utf8 = OutputIsUtf8();

  std::unique_ptr<ConsoleDevice> device;
  PlainDevice* plain = nullptr;
  if (outputIsConsole) {
    device = std::make_unique<ConsoleWindowDevice>(input, output);
  } else {
    auto lines = std::make_unique<PlainDevice>(input, output, utf8);
    plain = lines.get();
    device = std::move(lines);
  }
  TextConsole console(*device);

  int status = 0;
  std::string internalError;
  try {
    try {
      status = body(console);
      try {
        console.Show();
      } catch (const BreakRequested&) {
        // Ctrl+C while a too small window kept the last screen from showing:
        // the work is done, and the program's own status stands.
      }
    } catch (const RunFailure& failure) {
      status = kFailureExitStatus;
      if (outputIsConsole) {
        ShowFailureReport(console, failure, programName, inputIsConsole);
      } else {
        if (console.CursorColumn() != 1) console.PrintText("");
        plain->Flush();
        WriteError(FailureReportLine(failure, programName), utf8);
      }
    }
  } catch (const BreakRequested&) {
    if (status != kFailureExitStatus) status = kBreakExitStatus;
  } catch (const std::exception& error) {
    internalError = error.what();
    status = kFailureExitStatus;
  }
  device.reset();  // the console is given back before anything goes to standard error
  if (!internalError.empty()) {
    std::string name;
    for (char c : programName) name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    WriteError(name + ": internal error: " + internalError, utf8);
  }
  return status;
}

}  // namespace zolma
