#include "host/host_start.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "host/posix/plain_device.hpp"
#include "host/posix/terminal_device.hpp"
#include "text/cp437.hpp"

namespace zolma {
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

HostStart StartOnHost(const HostOptions& options) {
  // A write past the file size limit must fail like a full disk, so that a
  // save is reported and its new file removed, rather than kill the program
  // part way through with the file half-written.
  std::signal(SIGXFSZ, SIG_IGN);
  // A reader that goes away (the output piped to head) must not end the run
  // before the bulletin is written: console lines that cannot be written are
  // lost, and the run ends with the status it would have had.
  std::signal(SIGPIPE, SIG_IGN);
  KeepStandardDescriptors();
  HostStart host;
  const OutputKind output = ChooseOutput(isatty(STDOUT_FILENO) == 1, std::getenv("TERM"), options.linesWillDo);
  host.screen = output == OutputKind::kScreen;
  host.keyboard = isatty(STDIN_FILENO) == 1;
  const TerminalGuess guess = GuessTerminal(TerminalEnvironment{
      std::getenv("ZOLMA_CHARSET"), EnvironmentCharset(), std::getenv("NO_COLOR"), std::getenv("TERM")});
  host.utf8 = guess.look.charset == Charset::kUtf8;
  if (!guess.warning.empty()) host.notes.push_back(guess.warning);
  if (output == OutputKind::kRefused) {
    host.refusal = NoScreenMessage(std::getenv("TERM"));
    return host;
  }
  if (host.screen) {
    auto screen = std::make_unique<TerminalDevice>(STDIN_FILENO, STDOUT_FILENO, guess.look,
                                                   TerminalOptions{guess.askCharset, options.drawWhatFits});
    TerminalDevice* terminal = screen.get();
    // Known once the terminal has answered, which the start does not wait for.
    host.utf8Now = [terminal] { return terminal->look().charset == Charset::kUtf8; };
    host.flushLines = [] {};
    // Text printed on the console row (the rows above it taken) stands where
    // the terminal shows it.
    host.seen = [terminal](int row, std::size_t width) {
      return row <= terminal->ShownRows() && (terminal->ShownColumns() >= kScreenColumns ||
                                              width <= static_cast<std::size_t>(terminal->ShownColumns()));
    };
    host.device = std::move(screen);
  } else {
    UseLineDevice(host, std::make_unique<PlainDevice>(STDIN_FILENO, STDOUT_FILENO, host.utf8));
  }
  return host;
}

std::vector<std::string> HostArguments(int argc, char* argv[]) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

void WriteErrorLine(const std::string& text, bool utf8) {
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

}  // namespace zolma
