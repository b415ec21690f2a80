/*
 * Does the stream and folder work of the command-line forms with plain POSIX calls on descriptors.
 * Files and standard input go through ReadAll, standard output and standard error through
 * WriteAll, so interrupted and partial transfers are handled in one place. Failures come back as
 * text, not exceptions. A write leaves SIGPIPE ignored, and EnterFolder moves the current folder,
 * both for the whole process.
 */
#include "host/command_io.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "host/posix/terminal_device.hpp"

namespace zolma {
namespace {

// Appends to what bytes already holds; after a failure the part read before it stays there.
bool ReadAll(int descriptor, std::string& bytes, std::string& why) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(descriptor, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

bool WriteAll(int descriptor, std::string_view bytes, std::string& why) {
  // A reader gone away is an error to report, not a signal to die of.
  std::signal(SIGPIPE, SIG_IGN);
  // One write may take only part: when 4 of 10 bytes go out, done is 4 and the next call offers
  // the other 6.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so EIO gives the reason.
      why = std::strerror(n < 0 ? errno : EIO);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string BoardFolderProblem(const std::string& folder) {
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) {
    // ENOTDIR means that an earlier part of the path is not a folder.
    return errno == ENOENT || errno == ENOTDIR ? "no such folder" : std::strerror(errno);
  }
  return S_ISDIR(status.st_mode) ? "" : "is not a folder";
}

std::string EnterFolder(const std::string& folder) {
  if (std::string problem = BoardFolderProblem(folder); !problem.empty()) return problem;
  // stat needs no search permission on the folder itself, so chdir can still refuse one that
  // passed the check.
  if (chdir(folder.c_str()) != 0) return std::strerror(errno);
  return "";
}

bool ReadHostFile(const std::string& hostPath, std::string& bytes, std::string& why) {
  // A pipe is read as a file is (a script's output through <(...)).
  const int descriptor = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    why = std::strerror(errno);
    return false;
  }
  // Opening a folder for reading succeeds; only reading it would fail.
  struct stat status {};
  if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
    why = "is a folder";
    close(descriptor);
    return false;
  }
  const bool read = ReadAll(descriptor, bytes, why);
  close(descriptor);
  return read;
}

bool ReadStandardInput(std::string& bytes, std::string& why) { return ReadAll(STDIN_FILENO, bytes, why); }

bool WriteStandardOutput(std::string_view utf8, std::string& why, bool) { return WriteAll(STDOUT_FILENO, utf8, why); }

void WriteStandardError(std::string_view utf8) {
  std::string why;
  // The reason is dropped, as there is nowhere left to report it.
  WriteAll(STDERR_FILENO, utf8, why);
}

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

int TerminalColumns() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

bool TerminalTakesSequences() { return true; }

Charset TerminalCharset(Charset otherwise) {
  // The terminal device asks, as it does at the start of a screen, and gives
  // the terminal back as it was when it goes.
  TerminalDevice terminal(STDIN_FILENO, STDOUT_FILENO, TerminalLook{otherwise, true, false},
                                TerminalOptions{true, true});
  return terminal.look().charset;
}

}  // namespace zolma
