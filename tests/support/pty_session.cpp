/*
 * Runs a program on a pseudo-terminal and plays the terminal's part for a test. The constructor
 * forks the child onto the slave end; the test then sends keys and waits, and the waiting methods
 * go through ReadSome, which stores the raw output and feeds it to the emulated screen. Nothing
 * reads in the background, so the screen advances only while one of these calls runs. The exit
 * status is collected once by Reap and kept, and the settings saved before the fork are what
 * SettingsRestored compares with.
 */
#include "pty_session.hpp"

#include "temp_folder.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <thread>

#include "text/cp437.hpp"

extern char** environ;

namespace zolma {

// The file loses its name at once and lives only as long as its descriptor, so reading it gives
// end of input and nothing is left on disk. The caller closes the descriptor; -1 means it could
// not be made.
int EmptyInput() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zolma-no-input-XXXXXX").string();
  const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor >= 0) unlink(pattern.c_str());
  return descriptor;
}
namespace {

std::vector<std::string> Environment(const PtyOptions& options) {
  // An empty optional marks a variable to leave out, so a test can also unset one. The test's own
  // entries are applied last and win over the fixed ones.
  std::map<std::string, std::optional<std::string>> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  // The same look whatever the test runs under.
  variables["LANG"] = "C.UTF-8";
  variables["TERM"] = "xterm-256color";
  // LC_ALL and LC_CTYPE take precedence over LANG, so LANG would not decide the character set if
  // either were inherited.
  variables["LC_ALL"] = std::nullopt;
  variables["LC_CTYPE"] = std::nullopt;
  variables["NO_COLOR"] = std::nullopt;
  for (const auto& [name, value] : options.env) variables[name] = value;
  std::vector<std::string> result;
  for (const auto& [name, value] : variables) {
    if (value) result.push_back(name + "=" + *value);
  }
  return result;
}

}  // namespace

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// The screen is told to expect UTF-8 for the CP437 and Latin-1 modes too, because ReadSome
// converts their bytes before feeding them.
PtySession::PtySession(PtyOptions options)
    : options_(std::move(options)),
      screen_(options_.rows, options_.columns, options_.utf8 || options_.cp437Font || options_.latin1) {
  if (options_.argv.empty()) throw std::invalid_argument("PtySession: no program");
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options_.rows);
  size.ws_col = static_cast<unsigned short>(options_.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
  // Close-on-exec keeps these descriptors out of the program; the copies dup2 makes on 0, 1 and 2
  // do not carry the flag and stay open.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // ReadSome reads until nothing is left and Send must notice a full queue; with a blocking master
  // both could hang.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  tcgetattr(slave_, &before_);

  // Everything the child needs is made before the fork.
  std::vector<std::string> environment = Environment(options_);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (std::string& word : options_.argv) argv.push_back(word.data());
  argv.push_back(nullptr);

  if (!options_.typedAhead.empty()) {
    (void)!write(master_, options_.typedAhead.data(), options_.typedAhead.size());
  }

  const int emptyInput = options_.noInput ? EmptyInput() : -1;
  if (options_.noInput && emptyInput < 0) throw std::runtime_error("no empty file for standard input");

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    setsid();
    // Only a session leader without a terminal can take one, so setsid comes first. With the slave
    // as controlling terminal, Ctrl+C and size changes reach the program as signals.
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, 0);
    dup2(slave_, 1);
    dup2(slave_, 2);
    // The test's own handlers and mask must not reach the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ignored signals stay ignored across execve, so they are reset by hand. The calls for SIGKILL
    // and SIGSTOP merely fail.
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    if (emptyInput >= 0 && dup2(emptyInput, 0) < 0) _exit(126);
    if (!options_.input.empty()) {
      const int input = open(options_.input.c_str(), O_RDONLY);
      if (input < 0 || dup2(input, 0) < 0) _exit(126);
    }
    if (!options_.output.empty()) {
      const int output = open(options_.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (output < 0 || dup2(output, 1) < 0) _exit(126);
    }
    // Changing folder comes after the opens, so relative input and output paths count from the
    // test's folder, but a relative program path counts from cwd. Exit code 126 means the setup
    // failed, 127 that the program could not be started.
    if (!options_.cwd.empty() && chdir(options_.cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (emptyInput >= 0) close(emptyInput);
}

PtySession::~PtySession() {
  // Once the status is collected the system may give the id to another process, so only an
  // uncollected child is killed.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtySession::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        ReadSome(std::chrono::milliseconds(10));  // let the program take what it was sent
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Waits up to the given time for the first bytes, then takes all that is there without waiting
// again. False means that nothing came.
bool PtySession::ReadSome(std::chrono::milliseconds wait) {
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(wait.count())) <= 0) return false;
  char buffer[65536];
  bool any = false;
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    any = true;
    const std::string_view bytes(buffer, static_cast<std::size_t>(n));
    output_.append(bytes);
    // Stands for a terminal whose font has the PC glyphs: byte 0xC9 becomes the corner ╔ in UTF-8,
    // while bytes below 128, escape sequences among them, pass unchanged.
    if (options_.cp437Font) {
      std::string glyphs;
      for (char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 128) {
          glyphs += c;
        } else {
          AppendUtf8(glyphs, Cp437Glyph(byte));
        }
      }
      screen_.Feed(glyphs);
    } else if (options_.latin1) {
      std::string letters;
      for (char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        // Bytes 128 to 159 are control codes in Latin-1 and show no letter, so they are dropped;
        // 0xE9 becomes é.
        if (byte < 128 || byte >= 160) AppendUtf8(letters, byte);
      }
      screen_.Feed(letters);
    } else {
      screen_.Feed(bytes);
    }
    // The replies only grow, so the count already sent marks where the new ones begin: with 10
    // sent and 16 present, the last 6 go out.
    if (options_.answers && screen_.replies().size() > repliesSent_) {
      const std::string reply = screen_.replies().substr(repliesSent_);
      repliesSent_ = screen_.replies().size();
      (void)!write(master_, reply.data(), reply.size());
    }
  }
  return any;
}

void PtySession::Pump() {
  while (ReadSome(std::chrono::milliseconds(0))) {
  }
}

bool PtySession::WaitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return WaitUntil([&](const VtermScreen& screen) { return screen.Contains(text); }, timeout);
}

void PtySession::WaitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Each read waits up to the quiet time, so one silent stretch of that length ends the loop;
  // steady output keeps it going until the deadline.
  while (Clock::now() < deadline && ReadSome(quiet)) {
  }
}

void PtySession::Reap(bool wait) {
  if (status_ || pid_ <= 0) return;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, wait ? 0 : WNOHANG);
  if (done == pid_) status_ = status;
}

bool PtySession::Running() {
  Reap(false);
  return !status_;
}

std::optional<int> PtySession::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    Reap(false);
    if (status_) {
      // Output written just before the end may still be in the terminal, so it is drawn before the
      // test looks.
      Pump();
      return status_;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    // Reading while waiting matters: a program whose output fills the terminal's buffer would
    // block and never exit.
    ReadSome(std::chrono::milliseconds(20));
  }
}

int PtySession::ExitCode() const {
  if (!status_) return -1;
  if (WIFEXITED(*status_)) return WEXITSTATUS(*status_);
  // Follows the shell's way: a program killed by SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(*status_)) return 128 + WTERMSIG(*status_);
  return -1;
}

void PtySession::Resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The screen changes first, since the ioctl signals the program, which may redraw for the new
  // size at once.
  screen_.Resize(rows, columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::Signal(int signalNumber) {
  if (pid_ > 0 && !status_) kill(pid_, signalNumber);
}

termios PtySession::SettingsNow() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

bool PtySession::SettingsRestored() const { return SameSettings(before_, SettingsNow()); }

char ProcessState(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold anything; the state follows the last ')'.
  const std::size_t close = text.rfind(')');
  // For "12 (a) b) S 1" the last ')' is followed by a blank and then S. The result is 0 when the
  // process is gone.
  return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

pid_t FirstChild(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  pid_t child = 0;
  file >> child;
  return child;
}

bool WaitForProcessState(pid_t pid, char state, std::chrono::milliseconds timeout) {
  const auto deadline = PtySession::Clock::now() + timeout;
  // The state is checked before the clock, so even a zero timeout looks once.
  while (ProcessState(pid) != state) {
    if (PtySession::Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace zolma
