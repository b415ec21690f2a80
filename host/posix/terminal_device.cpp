#include "host/posix/terminal_device.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "host/posix/input_bytes.hpp"
#include "terminal/charset_probe.hpp"
#include "terminal/prompt_line.hpp"

namespace zolma {
namespace {

// The keypad back in numeric mode (from application mode an earlier program left).
constexpr char kKeypadNumeric[] = "\x1b>";

// What the signal handlers need to give the terminal back; set up before the
// handlers are installed and read only by them.
struct RestoreState {
  int terminal = -1;
  termios saved{};
  termios raw{};
  char bytes[2][256]{};
  std::size_t length[2]{};
  volatile sig_atomic_t current = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  int wakeRead = -1;
  int wakeWrite = -1;
};
RestoreState gRestore;

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr int kHandledSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction gOldActions[sizeof kHandledSignals / sizeof kHandledSignals[0]];

void WriteAllRaw(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // a terminal gone (hangup) takes nothing more
    }
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

void GiveBackFromHandler() {
  const int saveErrno = errno;
  const int current = gRestore.current;
  WriteAllRaw(gRestore.terminal, gRestore.bytes[current], gRestore.length[current]);
  tcsetattr(gRestore.terminal, TCSANOW, &gRestore.saved);
  errno = saveErrno;
}

void Wake() {
  const int saveErrno = errno;
  const char byte = 0;
  (void)!write(gRestore.wakeWrite, &byte, 1);
  errno = saveErrno;
}

void OnFatalSignal(int signalNumber) {
  GiveBackFromHandler();
  // SA_RESETHAND put the default action back and SA_NODEFER lets it act now:
  // the program ends with the signal's usual status.
  raise(signalNumber);
}

void OnStop(int) {
  GiveBackFromHandler();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Continued, or never stopped: the system drops the stop of an orphaned
  // process group and no SIGCONT follows. Either way the program goes on,
  // so it takes raw mode again and redraws here.
  const int saveErrno = errno;
  tcsetattr(gRestore.terminal, TCSANOW, &gRestore.raw);
  gRestore.continued = 1;
  Wake();
  errno = saveErrno;
  struct sigaction action{};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
}

void OnContinue(int) {
  const int saveErrno = errno;
  tcsetattr(gRestore.terminal, TCSANOW, &gRestore.raw);
  gRestore.continued = 1;
  Wake();
  errno = saveErrno;
}

void OnResize(int) {
  gRestore.resized = 1;
  Wake();
}

void InstallHandlers() {
  for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
    const int signalNumber = kHandledSignals[i];
    struct sigaction action{};
    sigemptyset(&action.sa_mask);
    bool fatal = false;
    for (int f : kFatalSignals) fatal = fatal || f == signalNumber;
    if (fatal) {
      action.sa_handler = OnFatalSignal;
      action.sa_flags = SA_RESETHAND | SA_NODEFER;
    } else if (signalNumber == SIGTSTP) {
      action.sa_handler = OnStop;
    } else if (signalNumber == SIGCONT) {
      action.sa_handler = OnContinue;
      action.sa_flags = SA_RESTART;
    } else {
      action.sa_handler = OnResize;
      action.sa_flags = SA_RESTART;
    }
    sigaction(signalNumber, &action, &gOldActions[i]);
  }
}

void RemoveHandlers() {
  for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
    sigaction(kHandledSignals[i], &gOldActions[i], nullptr);
  }
}

sigset_t HandledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : kHandledSignals) sigaddset(&set, signalNumber);
  return set;
}

termios RawSettings(termios settings) {
  settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                            ICRNL | IXON | IXOFF);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  settings.c_cflag |= CS8;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

timespec TimeLimit(std::chrono::nanoseconds left) {
  return timespec{static_cast<time_t>(left.count() / 1000000000), static_cast<long>(left.count() % 1000000000)};
}

}  // namespace

TerminalDevice::WakePipe::WakePipe() {
  if (pipe2(ends_, O_CLOEXEC | O_NONBLOCK) != 0) ends_[0] = ends_[1] = -1;
}

void TerminalDevice::WakePipe::Close() {
  for (int& end : ends_) {
    if (end >= 0) close(end);
    end = -1;
  }
}

TerminalDevice::TerminalDevice(int input, int output, TerminalLook look, TerminalOptions options)
    : TerminalDevice(input, output, look, options, isatty(input) == 1) {}

TerminalDevice::TerminalDevice(int input, int output, TerminalLook look, TerminalOptions options,
                               bool inputIsTerminal)
    : FramedDevice(KeyDecodingFor(look.charset, !inputIsTerminal)),
      input_(input),
      output_(output),
      inputIsTerminal_(inputIsTerminal),
      options_(options),
      look_(look),
      renderer_(look) {
  gRestore.wakeRead = wake_.readEnd();
  gRestore.wakeWrite = wake_.writeEnd();
  gRestore.terminal = output;
  gRestore.resized = 0;
  gRestore.continued = 0;
  tcgetattr(output, &gRestore.saved);
  gRestore.raw = RawSettings(gRestore.saved);
  PublishRestore();
  const sigset_t handled = HandledSet();
  sigset_t old;
  sigprocmask(SIG_BLOCK, &handled, &old);
  InstallHandlers();
  tcsetattr(output, TCSANOW, &gRestore.raw);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  TakeTypedAhead();
  // The question goes out in the same write as the start's bytes: one
  // write, and one wake of whatever reads the terminal, fewer before the
  // first frame.
  std::string start = kKeypadNumeric + FrameRenderer::StartBytes();
  const int source = options_.askCharset ? AnswerSource() : -1;
  if (source >= 0) start += kCharsetQuestion;
  Write(start);
  if (source >= 0) {
    charsetSource_ = source;
    charsetDeadline_ = Clock::now() + kCharsetAnswerTime;
  }
}

void TerminalDevice::TakeTypedAhead() {
  if (!inputIsTerminal_) return;
  int waiting = 0;
  if (ioctl(input_, FIONREAD, &waiting) != 0 || waiting <= 0) return;
  std::string typed;
  char buffer[256];
  while (typed.size() < static_cast<std::size_t>(waiting)) {
    const std::size_t want = std::min(sizeof buffer, static_cast<std::size_t>(waiting) - typed.size());
    const ssize_t n = read(input_, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    typed.append(buffer, static_cast<std::size_t>(n));
  }
  keys_.FeedTypedAhead(typed);
}

int TerminalDevice::AnswerSource() const {
  // The answer comes on the terminal's input: the keyboard's, or, when keys
  // come from a file, the output's own when it is open for reading too.
  struct stat in{};
  struct stat out{};
  if (inputIsTerminal_ && fstat(input_, &in) == 0 && fstat(output_, &out) == 0 &&
      in.st_rdev == out.st_rdev) {
    return input_;
  }
  const int flags = fcntl(output_, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) == O_RDWR ? output_ : -1;
}

void SendCharsetQuestion(int output) { WriteAllRaw(output, kCharsetQuestion, sizeof kCharsetQuestion - 1); }

CharsetAnswer AskTerminalCharset(int output, int source) {
  SendCharsetQuestion(output);
  return TakeCharsetAnswer(output, source, std::chrono::steady_clock::now() + kCharsetAnswerTime);
}

CharsetAnswer TakeCharsetAnswer(int output, int source, std::chrono::steady_clock::time_point deadline) {
  std::string got;
  std::optional<CharsetAnswer> answer;
  while (!answer) {
    const auto left = std::max(std::chrono::nanoseconds::zero(),
                               std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now()));
    pollfd fd{source, POLLIN, 0};
    const timespec limit = TimeLimit(left);
    const int ready = ppoll(&fd, 1, &limit, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    const ssize_t n = read(source, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;  // the end of input: the key loop finds it again
    got.append(buffer, static_cast<std::size_t>(n));
    answer = FindCharsetAnswer(got);
  }
  WriteAllRaw(output, kCharsetQuestionCleared, sizeof kCharsetQuestionCleared - 1);
  if (!answer) answer = FindCharsetAnswer(got, true);
  if (!answer) answer = CharsetAnswer{std::nullopt, got};
  return *answer;
}

void TerminalDevice::AwaitCharsetAnswer() {
  if (charsetSource_ < 0) return;
  const int source = charsetSource_;
  charsetSource_ = -1;
  const CharsetAnswer answer = TakeCharsetAnswer(output_, source, charsetDeadline_);
  // Nothing is drawn before the answer is taken: the renderer made with the
  // guess is new still, and is made again only for another charset.
  if (answer.charset && *answer.charset != look_.charset) {
    look_.charset = *answer.charset;
    renderer_ = FrameRenderer(look_);
  }
  keys_.SetDecoding(KeyDecodingFor(look_.charset, !inputIsTerminal_));
  // Keys typed before the answer came are the program's.
  if (source == input_) keys_.Feed(answer.typed);
}

TerminalDevice::~TerminalDevice() { Restore(); }

void TerminalDevice::Restore() {
  if (restored_) return;
  AwaitCharsetAnswer();
  restored_ = true;
  const sigset_t handled = HandledSet();
  sigset_t old;
  sigprocmask(SIG_BLOCK, &handled, &old);
  Write(RestoreBytes());
  tcsetattr(output_, TCSANOW, &gRestore.saved);
  RemoveHandlers();
  gRestore.wakeRead = gRestore.wakeWrite = -1;
  wake_.Close();
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void TerminalDevice::Write(const std::string& bytes) {
  WriteAllRaw(output_, bytes.data(), bytes.size());
}

std::string TerminalDevice::RestoreBytes() const {
  std::string out = renderer_.RestoreBytes();
  out += kKeypadNumeric;
  if (notice_.shown()) {
    out += PromptLineBytes(1);
  } else if (frameShown_ && screen_) {
    out += PromptLineBytes(LastRowInUse(*screen_, ShownRows(), ShownColumns(), look_.colour));
  }
  return out;
}

void TerminalDevice::WriteFrame(const std::string& frame) {
  // The bytes that give back the terminal as this frame leaves it are in
  // place before the first byte of it goes out: a signal at any moment of the
  // write restores the cursor and colours of the frame being drawn (CAN ends a
  // sequence cut off), never those of the frame before.
  PublishRestore();
  Write(frame);
}

void TerminalDevice::PublishRestore() {
  const std::string bytes = RestoreBytes();
  const int next = 1 - gRestore.current;
  const std::size_t length = std::min(bytes.size(), sizeof gRestore.bytes[next]);
  std::memcpy(gRestore.bytes[next], bytes.data(), length);
  gRestore.length[next] = length;
  gRestore.current = next;
}

std::optional<WindowSize> TerminalDevice::Size() const {
  winsize size{};
  if (ioctl(output_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return std::nullopt;
  return WindowSize{size.ws_row, size.ws_col};
}

void TerminalDevice::Redraw() {
  renderer_.Invalidate();
  if (!screen_) return;
  Write(FrameRenderer::StartBytes());
  notice_.Gone();
  frameShown_ = true;
  WriteFrame(renderer_.Render(*screen_, cursor_));
}

void TerminalDevice::UpdateArea() {
  // A terminal that tells no size is taken to be large enough.
  const WindowSize size = Size().value_or(WindowSize{kScreenRows, kScreenColumns});
  renderer_.SetArea(std::min(size.rows, kScreenRows), std::min(size.columns, kScreenColumns));
}

void TerminalDevice::HandleSignals() {
  const bool continued = gRestore.continued != 0;
  const bool resized = gRestore.resized != 0;
  gRestore.continued = 0;
  gRestore.resized = 0;
  if (!continued && !resized) return;
  if (options_.drawWhatFits) {
    UpdateArea();
    Redraw();
    return;
  }
  const std::optional<WindowSize> size = Size();
  tooSmall_ = size && !HoldsScreen(*size);
  if (!tooSmall_) Redraw();
}

void TerminalDevice::EnsureRoom() {
  if (options_.drawWhatFits) {
    UpdateArea();
    return;
  }
  const bool waited = keys_.WaitWhileTooSmall([this] {
    gRestore.resized = 0;
    if (gRestore.continued != 0) {
      gRestore.continued = 0;
      notice_.Lost();  // the terminal was given back meanwhile: the notice again
      Write(FrameRenderer::StartBytes());
    }
    const std::optional<WindowSize> size = Size();
    if (!size || HoldsScreen(*size)) return false;
    if (const std::optional<std::string> text = notice_.TextFor(*size)) WriteFrame(renderer_.Notice(*text));
    return true;
  });
  if (waited || tooSmall_) {
    tooSmall_ = false;
    Redraw();
  }
}

bool TerminalDevice::Poll(std::chrono::microseconds timeout, bool input) {
  pollfd fds[2] = {{wake_.readEnd(), POLLIN, 0}, {input_, POLLIN, 0}};
  const timespec limit = TimeLimit(timeout);
  const int ready = ppoll(fds, input ? 2 : 1, timeout.count() < 0 ? nullptr : &limit, nullptr);
  if (ready <= 0) return false;
  if (fds[0].revents & POLLIN) {
    char drain[64];
    while (read(wake_.readEnd(), drain, sizeof drain) > 0) {
    }
  }
  return input && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

KeyInput::Input TerminalDevice::WaitForInput(std::chrono::microseconds timeout) {
  AwaitCharsetAnswer();
  if (!Poll(timeout, true)) return Input{};
  return ReadInputBytes(input_);
}

void TerminalDevice::Show(const Screen& screen, const CursorView& cursor) {
  AwaitCharsetAnswer();
  screen_ = screen;
  cursor_ = cursor;
  HandleSignals();
  EnsureRoom();
  frameShown_ = true;
  FrameShown();
  WriteFrame(renderer_.Render(screen, cursor));
}

void TerminalDevice::BeforeWait() {
  AwaitCharsetAnswer();
  HandleSignals();
  if (tooSmall_) EnsureRoom();
}

std::optional<Key> TerminalDevice::ReadKey() {
  AwaitCharsetAnswer();
  return FramedDevice::ReadKey();
}

bool TerminalDevice::KeyWaiting() {
  AwaitCharsetAnswer();
  HandleSignals();
  return FramedDevice::KeyWaiting();
}

bool TerminalDevice::BreakTyped() {
  AwaitCharsetAnswer();
  return inputIsTerminal_ && FramedDevice::BreakTyped();
}

void TerminalDevice::DropTypedInput() {
  // The answer is no typed key: it is taken before the flush.
  AwaitCharsetAnswer();
  if (inputIsTerminal_) tcflush(input_, TCIFLUSH);
}

void TerminalDevice::Beep() {
  AwaitCharsetAnswer();
  Write("\a");
}

void TerminalDevice::Wait(std::chrono::microseconds duration) {
  AwaitCharsetAnswer();
  const auto end = Clock::now() + duration;
  for (;;) {
    HandleSignals();
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now());
    if (left.count() <= 0) return;
    Poll(left, false);
  }
}

}  // namespace zolma
