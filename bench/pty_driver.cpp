// Runs a program on a pseudo-terminal of 80 x 25, types a key script at it
// and reports what a user's terminal would have received: bytes, times and
// the program's peak resident memory.
//
//   pty_driver start RUNS EDITOR ONE_LINE
//                                   in turn: the editor's time to its first
//                                   command bar and the time of a program that
//                                   prints "one line"; the peak memory of both;
//                                   the bytes of the editor's first frame
//   pty_driver page BARS PROGRAM    bytes sent while paging with Enter at every
//                                   command bar until the BARS-th bar
//   pty_driver type PROGRAM         bytes sent per character typed at the bar
//   pty_driver keys KEYS PROGRAM    every byte sent while KEYS are typed one
//                                   by one, each once the program has
//                                   answered the one before ("\r" for Enter)
//   pty_driver paste BYTES PROGRAM  a paste of BYTES of "ab" and Enter lines
//                                   at the first command bar, then Q: the time
//                                   from the paste's first byte to the save
//                                   prompt, and the bytes sent meanwhile
//
// Runs in the board folder. Prints "name value" lines. The pseudo-terminal
// answers the programs' cursor position request as a UTF-8 terminal does.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kCommandBar = "Enter A)dd";
// A program that has sent a whole frame and nothing more for this long is
// waiting for a key.
constexpr auto kQuiet = std::chrono::milliseconds(60);
constexpr auto kGiveUp = std::chrono::seconds(20);

[[noreturn]] void Die(const char* what) {
  std::fprintf(stderr, "pty_driver: %s\n", what);
  std::exit(1);
}

// The text a terminal shows, without its escape sequences, so that a line
// painted in several colours can be found as one text.
class TextOfStream {
 public:
  void Feed(std::string_view bytes) {
    for (char c : bytes) {
      switch (state_) {
        case State::kText:
          if (c == '\x1b') {
            state_ = State::kEscape;
          } else {
            text_ += c;
          }
          break;
        case State::kEscape:
          state_ = c == '[' ? State::kControl : State::kText;
          break;
        case State::kControl:
          if (c >= 0x40 && c <= 0x7e) state_ = State::kText;
          break;
      }
    }
  }
  bool Holds(std::string_view text) const { return text_.find(text) != std::string::npos; }

 private:
  enum class State { kText, kEscape, kControl };
  State state_ = State::kText;
  std::string text_;
};

class Session {
 public:
  explicit Session(const char* program) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    start_ = Clock::now();
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ < 0) Die("forkpty failed");
    if (child_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      unsetenv("NO_COLOR");
      execl(program, program, static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  ~Session() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    close(master_);
  }

  // Reads until the stream's text holds the given text; the time it took
  // from the start of the program.
  Clock::duration ReadUntilText(std::string_view text, Clock::duration giveUp = kGiveUp) {
    while (!text_.Holds(text)) {
      if (!ReadSome(giveUp)) Die("the expected text never came");
    }
    return Clock::now() - start_;
  }

  // Writes the keys whole, reading what the program sends meanwhile, so that
  // neither side waits for the other.
  void SendAll(std::string_view keys) {
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    while (!keys.empty()) {
      pollfd fd{master_, POLLIN | POLLOUT, 0};
      if (poll(&fd, 1, static_cast<int>(std::chrono::milliseconds(kGiveUp).count())) <= 0) Die("the program stopped reading");
      if (fd.revents & POLLIN) ReadSome(std::chrono::milliseconds(0));
      if (fd.revents & POLLOUT) {
        const ssize_t n = write(master_, keys.data(), keys.size());
        if (n < 0 && errno != EAGAIN && errno != EINTR) Die("write failed");
        if (n > 0) keys.remove_prefix(static_cast<std::size_t>(n));
      }
    }
    fcntl(master_, F_SETFL, flags);
  }

  // Reads until a frame has come since the last key (a frame is one write)
  // and then nothing for a while.
  void ReadUntilQuiet() {
    const auto giveUp = Clock::now() + kGiveUp;
    for (;;) {
      if (!ReadSome(kQuiet) && bytes_.size() > sent_) return;
      if (Clock::now() > giveUp) Die("the program stopped answering");
    }
  }

  void Send(std::string_view keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) Die("write failed");
    sent_ = bytes_.size();
  }

  // Reads what is left and waits for the end; the peak resident memory in KiB.
  long Finish() {
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0 && !(n < 0 && errno == EINTR)) break;
      if (n > 0) bytes_.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    rusage usage{};
    if (wait4(child_, &status, 0, &usage) != child_) Die("wait failed");
    child_ = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Die("the program did not end normally");
    return usage.ru_maxrss;
  }

  std::size_t ByteCount() const { return bytes_.size(); }
  Clock::time_point Started() const { return start_; }

 private:
  bool ReadSome(Clock::duration timeout) {
    pollfd fd{master_, POLLIN, 0};
    const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count());
    if (poll(&fd, 1, ms) <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    bytes_.append(buffer, static_cast<std::size_t>(n));
    text_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    AnswerQueries(std::string_view(buffer, static_cast<std::size_t>(n)));
    return true;
  }

  // A UTF-8 terminal answers a cursor position request (ESC [ 6 n) with
  // where its cursor stands. Only what the programs send before asking is
  // followed: the line's start, characters (a UTF-8 character one column)
  // and line feeds; other sequences move nothing here.
  void AnswerQueries(std::string_view bytes) {
    for (char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      if (inSequence_) {
        sequence_ += c;
        if (sequence_.size() == 1 && c != '[') {
          inSequence_ = false;  // ESC and one byte
        } else if (sequence_.size() > 1 && byte >= 0x40 && byte <= 0x7e) {
          inSequence_ = false;
          if (sequence_ == "[6n") Answer();
        }
      } else if (byte == 0x1b) {
        inSequence_ = true;
        sequence_.clear();
      } else if (byte == '\r') {
        column_ = 1;
      } else if (byte == '\n') {
        row_ = std::min(row_ + 1, 25);
      } else if (byte >= 0x20 && byte != 0x7f && (byte & 0xC0) != 0x80) {
        column_ = std::min(column_ + 1, 80);
      }
    }
  }

  void Answer() {
    const std::string answer = "\x1b[" + std::to_string(row_) + ";" + std::to_string(column_) + "R";
    if (write(master_, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) {
      Die("write failed");
    }
  }

  int master_ = -1;
  pid_t child_ = 0;
  Clock::time_point start_;
  std::string bytes_;
  std::size_t sent_ = 0;  // bytes that had come when the last key was sent
  TextOfStream text_;
  bool inSequence_ = false;
  std::string sequence_;  // what followed its ESC
  int row_ = 1;
  int column_ = 1;
};

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct StartUp {
  double micros = 0;
  long memory = 0;
  std::size_t firstFrame = 0;
};

// The editor: to its first command bar, then Q and n. The one-line program:
// to its line.
StartUp StartOnce(const char* program, bool editor) {
  Session session(program);
  StartUp result;
  result.micros = std::chrono::duration<double, std::micro>(
                      session.ReadUntilText(editor ? kCommandBar : "one line")).count();
  if (editor) {
    session.ReadUntilQuiet();
    result.firstFrame = session.ByteCount();
    session.Send("Q\r");
    session.ReadUntilQuiet();
    session.Send("n\r");
  }
  result.memory = session.Finish();
  return result;
}

// The two programs in turn, so that the noise of a shared machine falls on
// both alike.
void Start(int runs, const char* editor, const char* oneLine) {
  std::vector<double> editorMicros, lineMicros, ratios;
  std::vector<long> editorMemory, lineMemory;
  std::vector<std::size_t> firstFrame;
  for (int run = 0; run < runs; ++run) {
    const StartUp a = StartOnce(editor, true);
    const StartUp b = StartOnce(oneLine, false);
    editorMicros.push_back(a.micros);
    lineMicros.push_back(b.micros);
    ratios.push_back(a.micros / b.micros);
    editorMemory.push_back(a.memory);
    lineMemory.push_back(b.memory);
    firstFrame.push_back(a.firstFrame);
  }
  std::printf("editor_start_us %.0f\n", Median(editorMicros));
  std::printf("line_start_us %.0f\n", Median(lineMicros));
  std::printf("start_ratio %.3f\n", Median(ratios));
  std::printf("editor_peak_rss_kib %ld\n", Median(editorMemory));
  std::printf("line_peak_rss_kib %ld\n", Median(lineMemory));
  std::printf("first_frame_bytes %zu\n", Median(firstFrame));
}

// Enter at every bar: on 500 doors 33 full pages, the bar past the last door,
// then the wrap to door 1 and its page.
void Page(const char* program, int bars) {
  Session session(program);
  session.ReadUntilText(kCommandBar);
  session.ReadUntilQuiet();
  const std::size_t before = session.ByteCount();
  for (int bar = 1; bar < bars; ++bar) {
    session.Send("\r");
    session.ReadUntilQuiet();
  }
  std::printf("paging_bytes %zu\n", session.ByteCount() - before);
  session.Send("Q\r");
  session.ReadUntilQuiet();
  session.Send("n\r");
  session.Finish();
}

void Type(const char* program) {
  constexpr std::string_view kTyped = "abcdefghij";
  Session session(program);
  session.ReadUntilText(kCommandBar);
  session.ReadUntilQuiet();
  const std::size_t before = session.ByteCount();
  for (char c : kTyped) {
    session.Send(std::string_view(&c, 1));
    session.ReadUntilQuiet();
  }
  std::printf("typing_bytes_per_key %.2f\n",
              static_cast<double>(session.ByteCount() - before) / static_cast<double>(kTyped.size()));
  session.Send("\r");  // an unknown command acts like Enter
  session.ReadUntilQuiet();
  session.Send("Q\r");
  session.ReadUntilQuiet();
  session.Send("n\r");
  session.Finish();
}

// The whole stream of a session: from the start to the end of the program.
void Keys(const char* program, std::string_view keys) {
  Session session(program);
  session.ReadUntilText(kCommandBar);
  session.ReadUntilQuiet();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::string key(1, keys[i]);
    if (keys[i] == '\\' && i + 1 < keys.size() && keys[i + 1] == 'r') {
      key = "\r";
      ++i;
    }
    session.Send(key);
    if (i + 1 < keys.size()) session.ReadUntilQuiet();
  }
  session.Finish();
  std::printf("session_bytes %zu\n", session.ByteCount());
}

// A paste at the first command bar: each "ab" and Enter is an answer that
// pages on, as the sysop pasting into the wrong window would do.
void Paste(const char* program, std::size_t bytes) {
  std::string keys;
  while (keys.size() + 3 <= bytes) keys += "ab\r";
  keys += "Q\r";
  Session session(program);
  session.ReadUntilText(kCommandBar);
  session.ReadUntilQuiet();
  const std::size_t before = session.ByteCount();
  const auto start = Clock::now();
  session.SendAll(keys);
  const auto done = session.ReadUntilText("Do you wish to save", std::chrono::minutes(5)) - (start - session.Started());
  std::printf("paste_bytes %zu\n", keys.size());
  std::printf("paste_us %.0f\n", std::chrono::duration<double, std::micro>(done).count());
  std::printf("paste_sent_bytes %zu\n", session.ByteCount() - before);
  session.Send("n\r");
  session.Finish();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "start" && argc == 5) {
    Start(std::max(1, std::atoi(argv[2])), argv[3], argv[4]);
  } else if (mode == "page" && argc == 4) {
    Page(argv[3], std::atoi(argv[2]));
  } else if (mode == "keys" && argc == 4) {
    Keys(argv[3], argv[2]);
  } else if (mode == "type" && argc == 3) {
    Type(argv[2]);
  } else if (mode == "paste" && argc == 4) {
    Paste(argv[3], static_cast<std::size_t>(std::atol(argv[2])));
  } else {
    std::fprintf(stderr, "usage: pty_driver start RUNS EDITOR ONE_LINE | page BARS PROGRAM | type PROGRAM | keys KEYS PROGRAM | paste BYTES PROGRAM\n");
    return 2;
  }
  return 0;
}
