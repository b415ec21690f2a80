#include "host/host_program.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "files/run_failure.hpp"
#include "host/host_start.hpp"

namespace zolma {

void UseLineDevice(HostStart& host, std::unique_ptr<LineDevice> device) {
  LineDevice* lines = device.get();
  host.flushLines = [lines] { lines->Flush(); };
  host.device = std::move(device);
}

OutputKind ChooseOutput(bool outputIsTerminal, const char* term, bool linesWillDo) {
  if (!outputIsTerminal) return OutputKind::kPlainLines;
  if (term == nullptr || std::string_view(term) != "dumb") return OutputKind::kScreen;
  return linesWillDo ? OutputKind::kPlainLines : OutputKind::kRefused;
}

std::string NoScreenMessage(const char* term) {
  return "this terminal (TERM=" + std::string(term != nullptr ? term : "") + ") cannot show a full screen";
}

bool ShowFailureReport(TextConsole& console, const RunFailure& failure, std::string_view programName,
                       bool waitForKey, const SeenOnScreen& seen) {
  const auto shown = [&](int row, std::size_t width) { return !seen || seen(row, width); };
  if (console.CursorColumn() != 1) console.PrintText("");
  std::size_t widest = 0;
  for (const std::string& line : FailureReportLines(failure, programName)) {
    console.PrintText(line);
    widest = std::max(widest, line.size());
  }
  console.Show();
  if (!shown(console.CursorRow() - 1, widest)) return false;
  if (!waitForKey || !shown(console.CursorRow(), kReturnToSystem.size())) return true;
  console.PrintInline(kReturnToSystem);
  // Dropped before the request shows, so that a key pressed as soon as it
  // shows is never taken for one typed before.
  console.device().DropTypedKeys();
  console.Show();
  console.device().ReadKey();  // any key, or the end of input
  return true;
}

int RunOnHost(std::string_view programName, const std::function<int(TextConsole&)>& body,
              const std::vector<std::string>& warnings, HostOptions options) {
  HostStart host = StartOnHost(options);
  std::string name;
  for (char c : programName) name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  const bool utf8 = host.utf8;
  if (!host.refusal.empty()) {
    WriteErrorLine(name + ": " + host.refusal, utf8);
    for (const std::string& note : host.notes) WriteErrorLine(name + ": " + note, utf8);
    return kNoScreenExitStatus;
  }
  std::unique_ptr<ConsoleDevice>& device = host.device;
  TextConsole console(*device);

  int status = 0;
  std::string internalError;
  std::vector<std::string> unseenReport;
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
        if (!ShowFailureReport(console, failure, programName, host.keyboard, host.seen)) {
          unseenReport = FailureReportLines(failure, programName);
        }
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
  const bool answeredUtf8 = host.utf8Now ? host.utf8Now() : utf8;
  device.reset();  // the terminal is given back before anything goes to standard error
  for (const std::string& line : unseenReport) WriteErrorLine(line, answeredUtf8);
  for (const std::string& note : host.notes) WriteErrorLine(name + ": " + note, answeredUtf8);
  for (const std::string& warning : warnings) WriteErrorLine(name + ": warning: " + warning, answeredUtf8);
  if (!internalError.empty()) WriteErrorLine(name + ": internal error: " + internalError, answeredUtf8);
  return status;
}

}  // namespace zolma
