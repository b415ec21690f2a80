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

#include "text/cp437.hpp"
#include "console/text_console.hpp"

namespace zolma {
namespace {

// From the start of the line, a box character in UTF-8 and a cursor
// position request; the answer tells how far the character moved the cursor.
constexpr char kCharsetQuestion[] = "\r\xE2\x95\x94\x1b[6n";
constexpr int kColumnAfterUtf8 = 2;   // one glyph
constexpr int kColumnAfterBytes = 4;  // each of its three bytes a glyph: CP437
// The question's characters are gone before the first frame.
constexpr char kCharsetQuestionCleared[] = "\r\x1b[K";
// The keypad back in numeric mode (from application mode an earlier program left).
constexpr char kKeypadNumeric[] = "\x1b>";

constexpr char kSyncBegin[] = "\x1b[?2026h";
constexpr char kSyncEnd[] = "\x1b[?2026l";
constexpr auto kEscapePause = std::chrono::milliseconds(25);
constexpr auto kForever = std::chrono::microseconds(-1);

// ANSI colour m of PC colour c: red and blue trade places.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int DecimalLength(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

std::string CursorMove(int count, char final) {
  std::string move = "\x1b[";
  if (count != 1) move += std::to_string(count);
  move += final;
  return move;
}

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

// A blank shows only its background: its foreground and blink cannot be
// seen, so a blank need not be sent over one of the same background.
bool LooksSame(const Cell& shown, const Cell& cell) {
  constexpr std::uint8_t kBackground = 0x70;
  return shown == cell || (shown.character == ' ' && cell.character == ' ' &&
                           (shown.attribute & kBackground) == (cell.attribute & kBackground));
}

std::uint8_t CommonestBlankAttribute(const Screen& screen) {
  int count[256] = {};
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      if (cell.character == ' ') ++count[cell.attribute];
    }
  }
  int commonest = kStartAttribute;
  for (int attribute = 0; attribute < 256; ++attribute) {
    if (count[attribute] > count[commonest]) commonest = attribute;
  }
  return static_cast<std::uint8_t>(commonest);
}

}  // namespace

std::optional<CursorReport> FindCursorReport(std::string_view bytes) {
  for (std::size_t at = bytes.find('\x1b'); at != std::string_view::npos;
       at = bytes.find('\x1b', at + 1)) {
    std::size_t p = at + 1;
    if (p >= bytes.size() || bytes[p] != '[') continue;
    int numbers[2] = {0, 0};
    bool valid = true;
    for (int part = 0; part < 2 && valid; ++part) {
      const std::size_t digitsFrom = ++p;
      while (p < bytes.size() && bytes[p] >= '0' && bytes[p] <= '9' && p - digitsFrom < 5) {
        numbers[part] = numbers[part] * 10 + (bytes[p] - '0');
        ++p;
      }
      valid = p > digitsFrom && p < bytes.size() && bytes[p] == (part == 0 ? ';' : 'R');
    }
    if (valid) return CursorReport{at, p + 1 - at, numbers[0], numbers[1]};
  }
  return std::nullopt;
}

std::string PromptLineBytes(int lastRowInUse) {
  if (lastRowInUse <= 0) return "\x1b[H";
  // A line feed from the last row of the terminal scrolls it up for the prompt.
  return "\x1b[" + std::to_string(lastRowInUse) + "H\n";
}

// ---------------------------------------------------------------- renderer

std::string FrameRenderer::StartBytes() { return "\x1b[?7l"; }

void FrameRenderer::SetArea(int rows, int columns) {
  rows = std::clamp(rows, 1, kScreenRows);
  columns = std::clamp(columns, 1, kScreenColumns);
  if (rows == areaRows_ && columns == areaColumns_) return;
  areaRows_ = rows;
  areaColumns_ = columns;
  Invalidate();
}

void FrameRenderer::Invalidate() {
  shown_.reset();
  row_ = 0;
  column_ = 0;
  attribute_ = -1;
  shape_ = -1;
  visible_ = -1;
}

std::size_t FrameRenderer::GlyphLength(std::uint8_t character) const {
  std::string glyph;
  AppendGlyph(glyph, character, look_.utf8);
  return glyph.size();
}

void FrameRenderer::MoveTo(std::string& out, int row, int column) const {
  if (row == row_ && column == column_) return;
  std::string best = "\x1b[";
  if (row != 1 || column != 1) best += std::to_string(row);
  if (column != 1) best += ";" + std::to_string(column);
  best += 'H';
  if (row_ > 0 && column_ > 0) {
    std::string relative;
    if (row > row_) relative = CursorMove(row - row_, 'B');
    if (row < row_) relative = CursorMove(row_ - row, 'A');
    if (column == 1 && column_ != 1) {
      relative += '\r';
    } else if (column > column_) {
      relative += CursorMove(column - column_, 'C');
    } else if (column < column_) {
      std::string back = column == column_ - 1 ? std::string("\b") : CursorMove(column_ - column, 'D');
      std::string fromStart = "\r" + CursorMove(column - 1, 'C');
      relative += back.size() <= fromStart.size() ? back : fromStart;
    }
    if (relative.size() < best.size()) best = relative;
  }
  out += best;
}

void FrameRenderer::SetAttribute(std::string& out, std::uint8_t attribute) {
  if (attribute_ == attribute) return;
  const int foreground = attribute & 15;
  const int background = (attribute >> 4) & 7;
  const bool blink = (attribute & 0x80) != 0;
  const bool known = attribute_ >= 0;
  std::string parts;
  auto add = [&](int code) {
    if (!parts.empty()) parts += ';';
    parts += std::to_string(code);
  };
  if (!known) add(0);
  if (look_.colour) {
    if (!known || foreground != (attribute_ & 15)) {
      add(foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8]);
    }
    if (!known || background != ((attribute_ >> 4) & 7)) add(40 + kAnsiColour[background]);
  }
  if (blink && (!known || (attribute_ & 0x80) == 0)) add(5);
  if (!blink && known && (attribute_ & 0x80) != 0) add(25);
  if (!parts.empty()) out += "\x1b[" + parts + "m";
  attribute_ = attribute;
}

void FrameRenderer::PutCell(std::string& out, const Cell& cell) {
  SetAttribute(out, cell.attribute);
  AppendGlyph(out, cell.character, look_.utf8);
  // At the last column a terminal without autowrap keeps the cursor there,
  // one that is wider moves on: the place is no longer known.
  column_ = column_ >= areaColumns_ ? 0 : column_ + 1;
}

std::string FrameRenderer::Render(const Screen& screen, const CursorView& cursor) {
  const bool cursorSeenSame = shownCursor_ == cursor || (shownCursor_.shape == CursorShape::kHidden &&
                                                          cursor.shape == CursorShape::kHidden);
  if (shown_ && !noticeShown_ && *shown_ == screen && cursorSeenSame) {
    shownCursor_ = cursor;  // a hidden cursor moved: nothing to see, but the place counts at the end
    return {};
  }
  std::string out = kSyncBegin;
  const bool full = !shown_ || noticeShown_;
  noticeShown_ = false;
  // A cursor beyond what the terminal shows cannot be shown.
  const bool cursorShown = cursor.shape != CursorShape::kHidden && cursor.row <= areaRows_ &&
                           cursor.column <= areaColumns_;
  if (!cursorShown && visible_ != 0) {
    out += "\x1b[?25l";
    visible_ = 0;
  }
  Screen cleared;
  if (full) {
    // The clear is made in the colours of the frame's commonest blank cell
    // (terminals erase in the current background), so that blanks of that
    // background need not be sent.
    const Cell blank{' ', CommonestBlankAttribute(screen)};
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) cleared.At(row, column) = blank;
    }
    attribute_ = -1;
    SetAttribute(out, blank.attribute);
    out += "\x1b[2J";
  }
  const Screen& before = full ? cleared : *shown_;
  for (int row = 1; row <= areaRows_; ++row) {
    for (int column = 1; column <= areaColumns_; ++column) {
      const Cell& cell = screen.At(row, column);
      if (LooksSame(before.At(row, column), cell)) continue;
      // A short run of unchanged cells in the same colour costs less written
      // again than a cursor move over it.
      if (row == row_ && column > column_ && column_ > 0) {
        std::size_t gapBytes = 0;
        bool sameColour = true;
        for (int c = column_; c < column && sameColour; ++c) {
          sameColour = screen.At(row, c).attribute == attribute_;
          gapBytes += GlyphLength(screen.At(row, c).character);
        }
        const std::size_t moveBytes = 3 + (column - column_ == 1 ? 0 : DecimalLength(column - column_));
        if (sameColour && gapBytes <= moveBytes) {
          for (int c = column_; c < column; ++c) PutCell(out, screen.At(row, c));
        }
      }
      MoveTo(out, row, column);
      row_ = row;
      column_ = column;
      PutCell(out, cell);
    }
  }
  if (cursorShown) {
    MoveTo(out, cursor.row, cursor.column);
    row_ = cursor.row;
    column_ = cursor.column;
    // A blinking underline in overwrite mode and a blinking block in insert
    // mode, as the PC cursor looked.
    const int shape = cursor.shape == CursorShape::kUnderline ? 3 : 1;
    if (shape_ != shape) {
      out += "\x1b[" + std::to_string(shape) + " q";
      shape_ = shape;
    }
    if (visible_ != 1) {
      out += "\x1b[?25h";
      visible_ = 1;
    }
  }
  shown_ = screen;
  shownCursor_ = cursor;
  if (out.size() == sizeof kSyncBegin - 1) return {};  // only blanks changed their unseen colours
  out += kSyncEnd;
  return out;
}

std::string FrameRenderer::Notice(const std::string& text) {
  Invalidate();
  noticeShown_ = true;
  std::string out = kSyncBegin;
  out += "\x1b[?25l\x1b[0m\x1b[2J\x1b[H";
  out += text;
  out += kSyncEnd;
  return out;
}

std::string FrameRenderer::RestoreBytes() const {
  // CAN ends an escape sequence that a signal may have cut off mid-frame.
  std::string out = "\x18";
  out += kSyncEnd;
  out += "\x1b[0m\x1b[0 q\x1b[?7h\x1b[?25h";
  return out;
}

// ---------------------------------------------------------------- device

TerminalDevice::TerminalDevice(int input, int output, TerminalLook look, TerminalOptions options)
    : input_(input),
      output_(output),
      inputIsTerminal_(isatty(input) == 1),
      options_(options),
      look_(look),
      renderer_(look),
      decoder_(KeyDecoder::Options{look.utf8, !inputIsTerminal_}) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) pipeEnds[0] = pipeEnds[1] = -1;
  gRestore.wakeRead = pipeEnds[0];
  gRestore.wakeWrite = pipeEnds[1];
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
  Write(kKeypadNumeric + FrameRenderer::StartBytes());
  if (options_.askCharset) AskCharset();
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

void TerminalDevice::AskCharset() {
  const int source = AnswerSource();
  if (source < 0) return;
  Write(kCharsetQuestion);
  std::string got;
  std::optional<CursorReport> report;
  const auto deadline = Clock::now() + kCharsetAnswerTime;
  while (!report) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd fd{source, POLLIN, 0};
    const timespec limit{static_cast<time_t>(left.count() / 1000000000),
                         static_cast<long>(left.count() % 1000000000)};
    const int ready = ppoll(&fd, 1, &limit, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    const ssize_t n = read(source, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;  // the end of input: the key loop finds it again
    got.append(buffer, static_cast<std::size_t>(n));
    report = FindCursorReport(got);
  }
  Write(kCharsetQuestionCleared);
  if (report) {
    got.erase(report->begin, report->length);
    if (report->column == kColumnAfterUtf8 || report->column == kColumnAfterBytes) {
      look_.utf8 = report->column == kColumnAfterUtf8;
    }
  }
  renderer_ = FrameRenderer(look_);
  decoder_ = KeyDecoder(KeyDecoder::Options{look_.utf8, !inputIsTerminal_});
  if (source == input_ && !got.empty()) {
    // Keys typed before the answer came are the program's.
    decoder_.Feed(got);
    lastByte_ = Clock::now();
    DrainDecoder();
  }
}

TerminalDevice::~TerminalDevice() { Restore(); }

void TerminalDevice::Restore() {
  if (restored_) return;
  restored_ = true;
  const sigset_t handled = HandledSet();
  sigset_t old;
  sigprocmask(SIG_BLOCK, &handled, &old);
  Write(RestoreBytes());
  tcsetattr(output_, TCSANOW, &gRestore.saved);
  RemoveHandlers();
  if (gRestore.wakeRead >= 0) close(gRestore.wakeRead);
  if (gRestore.wakeWrite >= 0) close(gRestore.wakeWrite);
  gRestore.wakeRead = gRestore.wakeWrite = -1;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void TerminalDevice::Write(const std::string& bytes) {
  WriteAllRaw(output_, bytes.data(), bytes.size());
}

std::string TerminalDevice::RestoreBytes() const {
  std::string out = renderer_.RestoreBytes();
  out += kKeypadNumeric;
  if (noticeShown_) {
    out += PromptLineBytes(1);
  } else if (frameShown_ && screen_) {
    out += PromptLineBytes(LastRowInUse(*screen_, areaRows_, areaColumns_, look_.colour));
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

bool TerminalDevice::HasRoom(int& rows, int& columns) const {
  winsize size{};
  if (ioctl(output_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return true;  // a terminal that tells no size is taken to be large enough
  }
  rows = size.ws_row;
  columns = size.ws_col;
  return rows >= kScreenRows && columns >= kScreenColumns;
}

void TerminalDevice::Redraw() {
  renderer_.Invalidate();
  if (!screen_) return;
  Write(FrameRenderer::StartBytes());
  noticeShown_ = false;
  frameShown_ = true;
  WriteFrame(renderer_.Render(*screen_, cursor_));
}

void TerminalDevice::UpdateArea() {
  int rows = kScreenRows;
  int columns = kScreenColumns;
  HasRoom(rows, columns);
  rows = std::min(rows, kScreenRows);
  columns = std::min(columns, kScreenColumns);
  if (rows == areaRows_ && columns == areaColumns_) return;
  areaRows_ = rows;
  areaColumns_ = columns;
  renderer_.SetArea(rows, columns);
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
  int rows = 0;
  int columns = 0;
  tooSmall_ = !HasRoom(rows, columns);
  if (!tooSmall_) Redraw();
}

void TerminalDevice::EnsureRoom() {
  if (options_.drawWhatFits) {
    UpdateArea();
    return;
  }
  int rows = 0;
  int columns = 0;
  int noticeRows = -1;
  int noticeColumns = -1;
  // Keys typed while the notice shows were typed at a screen the user could
  // not see: they are dropped, not taken as answers later.
  const std::size_t keysBefore = keys_.size();
  while (!HasRoom(rows, columns)) {
    if (rows != noticeRows || columns != noticeColumns) {
      noticeRows = rows;
      noticeColumns = columns;
      noticeShown_ = true;
      WriteFrame(renderer_.Notice("Please enlarge the terminal to at least 80 x 25 (now " +
                                  std::to_string(columns) + " x " + std::to_string(rows) + ")"));
    }
    // Ctrl+C and the end of input still end the program.
    Poll(kForever, true);
    for (std::size_t i = keysBefore; i < keys_.size(); ++i) {
      if (keys_[i] == Key::Ctrl('c')) throw BreakRequested{};
    }
    if (ended_) throw BreakRequested{};
    gRestore.resized = 0;
    if (gRestore.continued != 0) {
      gRestore.continued = 0;
      noticeRows = -1;  // the terminal was given back meanwhile: the notice again
      Write(FrameRenderer::StartBytes());
    }
  }
  if (noticeRows >= 0) {
    keys_.resize(std::min(keys_.size(), keysBefore));
    decoder_.Clear();
  }
  if (noticeRows >= 0 || tooSmall_) {
    tooSmall_ = false;
    Redraw();
  }
}

void TerminalDevice::DrainDecoder() {
  while (auto event = decoder_.Next()) {
    if (event->beep) {
      Beep();
    } else {
      keys_.push_back(event->key);
    }
  }
}

void TerminalDevice::Poll(std::chrono::microseconds timeout, bool readInput) {
  pollfd fds[2] = {{gRestore.wakeRead, POLLIN, 0}, {input_, POLLIN, 0}};
  const nfds_t count = readInput && !ended_ ? 2 : 1;
  timespec limit{};
  limit.tv_sec = static_cast<time_t>(timeout.count() / 1000000);
  limit.tv_nsec = static_cast<long>(timeout.count() % 1000000) * 1000;
  const int ready = ppoll(fds, count, timeout.count() < 0 ? nullptr : &limit, nullptr);
  if (ready <= 0) return;
  if (fds[0].revents & POLLIN) {
    char drain[64];
    while (read(gRestore.wakeRead, drain, sizeof drain) > 0) {
    }
  }
  if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
    char buffer[4096];
    const ssize_t n = read(input_, buffer, sizeof buffer);
    if (n > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      lastByte_ = Clock::now();
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The end of input, or EIO after a hangup: no key can ever come.
      decoder_.Expire();
      ended_ = true;
    }
    DrainDecoder();
  }
}

void TerminalDevice::Show(const Screen& screen, const CursorView& cursor) {
  screen_ = screen;
  cursor_ = cursor;
  HandleSignals();
  EnsureRoom();
  frameShown_ = true;
  lastFrame_ = Clock::now();
  WriteFrame(renderer_.Render(screen, cursor));
}

bool TerminalDevice::ShowProgress(const Screen& screen, const CursorView& cursor) {
  if (frameShown_ && Clock::now() - lastFrame_ < kProgressFrameTime) return false;
  Show(screen, cursor);
  return true;
}

std::optional<Key> TerminalDevice::ReadKey() {
  for (;;) {
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (ended_) return std::nullopt;
    HandleSignals();
    if (tooSmall_) EnsureRoom();
    auto timeout = kForever;
    if (decoder_.Incomplete()) {
      timeout = std::chrono::duration_cast<std::chrono::microseconds>(lastByte_ + kEscapePause -
                                                                      Clock::now());
      if (timeout.count() <= 0) {
        decoder_.Expire();
        DrainDecoder();
        continue;
      }
    }
    Poll(timeout, true);
  }
}

bool TerminalDevice::KeyWaiting() {
  HandleSignals();
  if (keys_.empty() && !ended_) {
    Poll(std::chrono::microseconds(0), true);
    if (keys_.empty() && decoder_.Incomplete() && Clock::now() - lastByte_ >= kEscapePause) {
      decoder_.Expire();
      DrainDecoder();
    }
  }
  return !keys_.empty() || ended_;
}

void TerminalDevice::DropTypedKeys() {
  if (inputIsTerminal_) tcflush(input_, TCIFLUSH);
  keys_.clear();
  decoder_.Clear();
}

void TerminalDevice::Beep() { Write("\a"); }

void TerminalDevice::Wait(std::chrono::microseconds duration) {
  const auto end = Clock::now() + duration;
  for (;;) {
    HandleSignals();
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now());
    if (left.count() <= 0) return;
    Poll(left, false);
  }
}

}  // namespace zolma
