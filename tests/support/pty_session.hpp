// Runs a program on a pseudo-terminal with keys scripted, and reads its
// screen through the terminal emulator. Every wait has a timeout, so a test
// never hangs on a program that does not do what it should.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emulator.hpp"
#include "vterm_screen.hpp"

namespace zolma {

// A descriptor open for reading on an empty file that has no name any more:
// standard input that ends at once, with nothing made or read under /dev.
// -1 when none can be made.
int EmptyInput();

struct PtyOptions {
  std::vector<std::string> argv;  // argv[0] is the program's path
  // Variables set (or, with an empty optional, removed) on top of the test's
  // own environment. LANG is C.UTF-8 and TERM xterm-256color unless given.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  std::string cwd;  // empty: the test's current folder
  std::string input;   // a file for standard input instead of the pty (keys from a file)
  bool noInput = false;  // standard input an empty file instead of the pty: no key ever comes
  std::string output;  // a file for standard output instead of the pty (created anew)
  int rows = 25;
  int columns = 80;
  bool utf8 = true;  // how the emulator reads the program's bytes
  // A PC-font terminal (a BBS terminal): every byte from 128 on is its CP437
  // glyph, one column wide. The emulator is given those glyphs.
  bool cp437Font = false;
  // An 8-bit ISO 8859-1 terminal (xterm without a UTF-8 locale): every byte
  // from 160 on its Latin-1 letter, 128 to 159 C1 controls that show
  // nothing. The emulator is given the letters; the controls stay in output().
  bool latin1 = false;
  // Keys typed before the program starts, while the terminal still reads
  // lines (Enter typed as CR arrives as LF).
  std::string typedAhead;
  // The terminal answers queries (the cursor position request among them)
  // with what the emulator replies; false: a terminal that never answers.
  bool answers = true;
};

class PtySession {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

  explicit PtySession(PtyOptions options);
  ~PtySession();  // kills the program if it still runs
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Sends bytes as typed keys.
  void Send(std::string_view bytes);
  // Reads what the program wrote so far into the emulator, without waiting.
  void Pump();

  // Waits until the screen shows the text (UTF-8) somewhere; false on timeout
  // or when the program ended without showing it.
  bool WaitForText(std::string_view text, std::chrono::milliseconds timeout = kDefaultTimeout);
  // Waits until the condition on the screen holds (checked after each read).
  template <typename Condition>
  bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = kDefaultTimeout);
  // Waits until no output came for the quiet time.
  void WaitForQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(150),
                    std::chrono::milliseconds timeout = kDefaultTimeout);
  // Waits for the program's end: its raw wait status, or no value on timeout.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = kDefaultTimeout);
  // The exit code after a normal end, 128 + n after signal n, -1 while running.
  int ExitCode() const;
  bool Running();

  void Resize(int rows, int columns);  // the program gets SIGWINCH
  void Signal(int signalNumber);       // to the program
  pid_t pid() const { return pid_; }

  // The pty's settings: as they were before the program started, and now.
  const termios& SettingsBefore() const { return before_; }
  termios SettingsNow() const;
  // Whether the pty's settings now equal those before (flags and control characters).
  bool SettingsRestored() const;

  const VtermScreen& screen() const { return screen_; }
  // Every byte the program wrote to the terminal.
  const std::string& output() const { return output_; }

 private:
  bool ReadSome(std::chrono::milliseconds wait);
  void Reap(bool wait);

  PtyOptions options_;
  VtermScreen screen_;
  int master_ = -1;
  int slave_ = -1;  // kept open so the settings outlive the program
  pid_t pid_ = -1;
  std::optional<int> status_;
  termios before_{};
  std::string output_;
  std::size_t repliesSent_ = 0;
};

template <typename Condition>
bool PtySession::WaitUntil(Condition condition, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  Pump();
  while (!condition(screen_)) {
    const auto now = Clock::now();
    if (now >= deadline) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    if (!ReadSome(std::min(left, std::chrono::milliseconds(50))) && !Running()) {
      Pump();
      return condition(screen_);
    }
  }
  return true;
}

bool SameSettings(const termios& a, const termios& b);

// The state letter of a process in /proc ('T' while stopped), or 0 when it is gone.
char ProcessState(pid_t pid);
// The first child of a process (the job that limited_run --job started), or 0.
pid_t FirstChild(pid_t pid);
// Polls until the process stands in the state; false when the timeout passed first.
bool WaitForProcessState(pid_t pid, char state,
                         std::chrono::milliseconds timeout = PtySession::kDefaultTimeout);

}  // namespace zolma
