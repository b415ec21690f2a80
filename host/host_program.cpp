#include "host/host_program.hpp"

#include "files/run_failure.hpp"
#include "host/host_start.hpp"

namespace zolma {
namespace {

// On the console, starting on a new line; with waitForKey (keyboard and
// screen both a terminal) then a request for a key, the keys typed before
// dropped, and a wait for a fresh one.
void ShowFailureReport(TextConsole& console, const RunFailure& failure,
                       std::string_view programName, bool waitForKey) {
  if (console.CursorColumn() != 1) console.PrintText("");
  for (const std::string& line : FailureReportLines(failure, programName)) console.PrintText(line);
  if (!waitForKey) {
    console.Show();
    return;
  }
  console.PrintInline(kReturnToSystem);
  // Dropped before the request shows, so that a key pressed as soon as it
  // shows is never taken for one typed before.
  console.device().DropTypedKeys();
  console.Show();
  console.device().ReadKey();  // any key, or the end of input
}

}  // namespace

int RunOnHost(std::string_view programName, const std::function<int(TextConsole&)>& body,
              const std::vector<std::string>& warnings) {
  HostStart host = StartOnHost();
  std::unique_ptr<ConsoleDevice>& device = host.device;
  const bool utf8 = host.utf8;
  TextConsole console(*device);

  int status = 0;
  std::string internalError;
  try {
    try {
      status = body(console);
      try {
        console.Show();
      } catch (const BreakRequested&) {
        // Ctrl+C while a too small terminal kept the last screen from showing:
        // the work is done, and the program's own status stands.
      }
    } catch (const RunFailure& failure) {
      status = kFailureExitStatus;
      if (host.screen) {
        ShowFailureReport(console, failure, programName, host.keyboard);
      } else {
        if (console.CursorColumn() != 1) console.PrintText("");
        host.flushLines();
        for (const std::string& line : FailureReportLines(failure, programName)) WriteErrorLine(line, utf8);
      }
    }
  } catch (const BreakRequested&) {
    // "*Break*" is on the screen already, or the terminal was too small to show it.
    if (status != kFailureExitStatus) status = kBreakExitStatus;
  } catch (const std::exception& error) {
    internalError = error.what();
    status = kFailureExitStatus;
  }
  device.reset();  // the terminal is given back before anything goes to standard error
  std::string name;
  for (char c : programName) name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (const std::string& warning : warnings) WriteErrorLine(name + ": warning: " + warning, utf8);
  if (!internalError.empty()) WriteErrorLine(name + ": internal error: " + internalError, utf8);
  return status;
}

}  // namespace zolma
