#include "host/posix/host_program.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "text/cp437.hpp"
#include "host/posix/plain_device.hpp"
#include "files/run_failure.hpp"
#include "host/posix/terminal_device.hpp"

namespace zolma {
namespace {

void WriteError(const std::string& text, bool utf8) {
  std::string out;
  for (char c : text) AppendGlyph(out, static_cast<std::uint8_t>(c), utf8);
  out += '\n';
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = write(STDERR_FILENO, out.data() + done, out.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Whether text printed on the console row (the rows above it taken) stands
// where the terminal shows it.
bool Seen(const TerminalDevice* terminal, int row, std::size_t width) {
  if (terminal == nullptr) return true;
  return row <= terminal->ShownRows() &&
         (terminal->ShownColumns() >= kScreenColumns ||
          width <= static_cast<std::size_t>(terminal->ShownColumns()));
}

}  // namespace

bool ShowFailureReport(TextConsole& console, const RunFailure& failure,
                       std::string_view programName, bool waitForKey,
                       const TerminalDevice* terminal) {
  if (console.CursorColumn() != 1) console.PrintText("");
  std::size_t widest = 0;
  for (const std::string& line : FailureReportLines(failure, programName)) {
    console.PrintText(line);
    widest = std::max(widest, line.size());
  }
  console.Show();
  if (!Seen(terminal, console.CursorRow() - 1, widest)) return false;
  if (!waitForKey || !Seen(terminal, console.CursorRow(), kReturnToSystem.size())) return true;
  console.PrintInline(kReturnToSystem);
  // Dropped before the request shows, so that a key pressed as soon as it
  // shows is never taken for one typed before.
  console.device().DropTypedKeys();
  console.Show();
  console.device().ReadKey();  // any key, or the end of input
  return true;
}

namespace {

// A standard descriptor that is closed at start gets the null device, so that
// no file the program opens takes its number: the catalogue read as keys, or
// console lines written into the bulletin.
void KeepStandardDescriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != descriptor) {
      dup2(opened, descriptor);
      close(opened);
    }
  }
}

}  // namespace

int RunOnHost(std::string_view programName, const std::function<int(TextConsole&)>& body,
              const std::vector<std::string>& warnings, HostOptions options) {
  // A write past the file size limit must fail like a full disk, so that a
  // save is reported and its new file removed, rather than kill the program
  // part way through with the file half-written.
  std::signal(SIGXFSZ, SIG_IGN);
  // A reader that goes away (the output piped to head) must not end the run
  // before the bulletin is written: console lines that cannot be written are
  // lost, and the run ends with the status it would have had.
  std::signal(SIGPIPE, SIG_IGN);
  KeepStandardDescriptors();
  const bool outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  const bool inputIsTerminal = isatty(STDIN_FILENO) == 1;
  // ZOLMA_CHARSET decides; otherwise the terminal is asked, and the locale
  // stands for a terminal that does not answer and for plain output.
  const std::optional<bool> chosen = CharsetSettingIsUtf8(std::getenv("ZOLMA_CHARSET"));
  bool utf8 = chosen.value_or(EnvironmentIsUtf8());
  const char* noColour = std::getenv("NO_COLOR");
  const TerminalLook look{utf8, noColour == nullptr || *noColour == '\0'};

  std::unique_ptr<ConsoleDevice> device;
  PlainDevice* plain = nullptr;
  TerminalDevice* terminal = nullptr;
  if (outputIsTerminal) {
    auto screen = std::make_unique<TerminalDevice>(
        STDIN_FILENO, STDOUT_FILENO, look,
        TerminalOptions{!chosen.has_value(), options.drawWhatFits});
    terminal = screen.get();
    utf8 = terminal->look().utf8;
    device = std::move(screen);
  } else {
    auto lines = std::make_unique<PlainDevice>(STDIN_FILENO, STDOUT_FILENO, utf8);
    plain = lines.get();
    device = std::move(lines);
  }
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
      if (outputIsTerminal) {
        if (!ShowFailureReport(console, failure, programName, inputIsTerminal, terminal)) {
          unseenReport = FailureReportLines(failure, programName);
        }
      } else {
        if (console.CursorColumn() != 1) console.PrintText("");
        plain->Flush();
        for (const std::string& line : FailureReportLines(failure, programName)) WriteError(line, utf8);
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
  for (const std::string& line : unseenReport) WriteError(line, utf8);
  std::string name;
  for (char c : programName) name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (const std::string& warning : warnings) WriteError(name + ": warning: " + warning, utf8);
  if (!internalError.empty()) WriteError(name + ": internal error: " + internalError, utf8);
  return status;
}

}  // namespace zolma
