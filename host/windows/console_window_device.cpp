#include "host/windows/console_window_device.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "console/text_console.hpp"
#include "host/windows/console_translation.hpp"
#include "host/windows/program_end.hpp"
#include "terminal/prompt_line.hpp"

namespace zolma {
namespace {

constexpr int kNoBreak = -1;
constexpr WORD kClearAttribute = kStartAttribute;
constexpr DWORD kUnderlineCursor = 15;  // percent of the cell, as the PC's two-line cursor
constexpr DWORD kHalfBlockCursor = 50;  // insert mode
constexpr DWORD kEventsPerRead = 64;

// What the control handler needs to give the console back; it runs on a
// thread of its own, so the drawing and the giving back take turns.
struct GiveBack {
  std::mutex lock;
  bool active = false;
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  bool inputIsConsole = false;
  DWORD inputMode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  WORD attributes = kStartAttribute;
  // Where the console's cursor goes at the end, and whether a line end
  // follows: the shell's prompt starts on the line below the last one the
  // program left in use.
  COORD end{};
  bool lineEnd = false;
  HANDLE breakEvent = nullptr;
  std::atomic<int> pendingBreak{kNoBreak};
};
GiveBack gGiveBack;

// With the lock held.
void GiveBackConsole() {
  if (!gGiveBack.active) return;
  gGiveBack.active = false;
  HANDLE output = gGiveBack.output;
  SetConsoleTextAttribute(output, gGiveBack.attributes);
  // The cursor is shown again first: wine's console drawn on a terminal
  // loses the scroll of a line end written while the cursor is hidden.
  SetConsoleCursorInfo(output, &gGiveBack.cursor);
  SetConsoleCursorPosition(output, gGiveBack.end);
  if (gGiveBack.lineEnd) {
    // From the last row of the buffer, the line end scrolls it up for the prompt.
    DWORD written = 0;
    WriteConsoleW(output, L"\r\n", 2, &written, nullptr);
  }
  if (gGiveBack.inputIsConsole) SetConsoleMode(gGiveBack.input, gGiveBack.inputMode);
}

BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      // Consoles that keep Ctrl+C for themselves send it this way; it is
      // the same key as a Ctrl+C typed.
      gGiveBack.pendingBreak = 3;
      SetEvent(gGiveBack.breakEvent);
      return TRUE;
    case CTRL_BREAK_EVENT:
      gGiveBack.pendingBreak = Key::kCtrlBreak;
      SetEvent(gGiveBack.breakEvent);
      return TRUE;
    default: {
      // The console window closed, or the session ends: the program ends
      // once this returns. A file being replaced is finished first.
      WaitForWorkThatMustFinish();
      std::lock_guard<std::mutex> guard(gGiveBack.lock);
      GiveBackConsole();
      return FALSE;
    }
  }
}

bool IsConsoleInput(HANDLE input) {
  DWORD mode = 0;
  return GetConsoleMode(input, &mode) != 0;
}

// Where the console's cursor goes at the end: below the last row in use of
// the area at origin.
void SetEnd(COORD origin, int lastRowInUse) {
  const PromptLine line = PromptLineBelow(lastRowInUse);
  gGiveBack.end = COORD{origin.X, static_cast<SHORT>(origin.Y + line.row - 1)};
  gGiveBack.lineEnd = line.lineEnd;
}

bool operator!=(COORD a, COORD b) { return a.X != b.X || a.Y != b.Y; }

CHAR_INFO CellOf(const Cell& cell) {
  CHAR_INFO info{};
  info.Char.UnicodeChar = static_cast<WCHAR>(ConsoleGlyph(cell.character));
  info.Attributes = ConsoleAttribute(cell.attribute);
  return info;
}

void ClearWindow(HANDLE output, const SMALL_RECT& window) {
  const DWORD width = static_cast<DWORD>(window.Right - window.Left + 1);
  for (SHORT y = window.Top; y <= window.Bottom; ++y) {
    DWORD done = 0;
    FillConsoleOutputCharacterW(output, L' ', width, COORD{window.Left, y}, &done);
    FillConsoleOutputAttribute(output, kClearAttribute, width, COORD{window.Left, y}, &done);
  }
}

}  // namespace

ConsoleWindowDevice::ConsoleWindowDevice(HANDLE input, HANDLE output, bool drawWhatFits)
    : FramedDevice(HandleKeys::kDecoding),
      input_(input),
      output_(output),
      inputIsConsole_(IsConsoleInput(input)),
      drawWhatFits_(drawWhatFits),
      byteKeys_(inputIsConsole_ ? nullptr : std::make_unique<HandleKeys>(input)) {
  DWORD mode = 0;
  GetConsoleMode(input, &mode);
  {
    std::lock_guard<std::mutex> guard(gGiveBack.lock);
    gGiveBack.input = input;
    gGiveBack.output = output;
    gGiveBack.inputIsConsole = inputIsConsole_;
    gGiveBack.inputMode = mode;
    if (!GetConsoleCursorInfo(output, &gGiveBack.cursor)) gGiveBack.cursor = CONSOLE_CURSOR_INFO{25, TRUE};
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(output, &info)) {
      gGiveBack.attributes = info.wAttributes;
      gGiveBack.end = info.dwCursorPosition;
    }
    gGiveBack.lineEnd = false;
    gGiveBack.pendingBreak = kNoBreak;
    if (gGiveBack.breakEvent == nullptr) gGiveBack.breakEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    gGiveBack.active = true;
  }
  cursorSize_ = gGiveBack.cursor.dwSize;
  SetConsoleCtrlHandler(OnControl, TRUE);
  // Keys one by one, unechoed, Ctrl+C as a key, and word of size changes.
  // Quick edit and insert mode are left as the user set them.
  if (inputIsConsole_) SetConsoleMode(input, ENABLE_WINDOW_INPUT);
}

ConsoleWindowDevice::~ConsoleWindowDevice() { Restore(); }

void ConsoleWindowDevice::Restore() {
  {
    std::lock_guard<std::mutex> guard(gGiveBack.lock);
    if (!gGiveBack.active) return;
    GiveBackConsole();
  }
  SetConsoleCtrlHandler(OnControl, FALSE);
}

void ConsoleWindowDevice::Draw() {
  std::lock_guard<std::mutex> guard(gGiveBack.lock);
  if (!gGiveBack.active || !screen_) return;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  const SMALL_RECT& window = info.srWindow;
  const COORD origin{window.Left, window.Top};
  const bool full = !shown_ || notice_.shown() || origin != shownOrigin_;
  if (full) ClearWindow(output_, window);

  // The changed cells' bounding box goes out in one call.
  int top = kScreenRows + 1, bottom = 0, left = kScreenColumns + 1, right = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (!full && shown_->At(row, column) == screen_->At(row, column)) continue;
      top = std::min(top, row);
      bottom = std::max(bottom, row);
      left = std::min(left, column);
      right = std::max(right, column);
    }
  }
  if (bottom > 0) {
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width * height));
    for (int row = top; row <= bottom; ++row) {
      for (int column = left; column <= right; ++column) {
        cells[static_cast<std::size_t>((row - top) * width + (column - left))] = CellOf(screen_->At(row, column));
      }
    }
    SMALL_RECT region{static_cast<SHORT>(origin.X + left - 1), static_cast<SHORT>(origin.Y + top - 1),
                      static_cast<SHORT>(origin.X + right - 1), static_cast<SHORT>(origin.Y + bottom - 1)};
    WriteConsoleOutputW(output_, cells.data(), COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)},
                        COORD{0, 0}, &region);
  }

  const COORD place{static_cast<SHORT>(origin.X + cursor_.column - 1), static_cast<SHORT>(origin.Y + cursor_.row - 1)};
  if (cursor_.shape == CursorShape::kHidden) {
    if (cursorVisible_ != 0) {
      const CONSOLE_CURSOR_INFO hidden{cursorSize_, FALSE};
      SetConsoleCursorInfo(output_, &hidden);
      cursorVisible_ = 0;
    }
  } else {
    SetConsoleCursorPosition(output_, place);
    const DWORD size = cursor_.shape == CursorShape::kUnderline ? kUnderlineCursor : kHalfBlockCursor;
    if (cursorVisible_ != 1 || cursorSize_ != size) {
      const CONSOLE_CURSOR_INFO shownInfo{size, TRUE};
      SetConsoleCursorInfo(output_, &shownInfo);
      cursorVisible_ = 1;
      cursorSize_ = size;
    }
  }
  shown_ = screen_;
  shownOrigin_ = origin;
  notice_.Gone();
  SetEnd(origin, LastRowInUse(*screen_, kScreenRows, kScreenColumns, true));
}

void ConsoleWindowDevice::EnsureRoom() {
  if (drawWhatFits_) return;
  keys_.WaitWhileTooSmall([this] {
    resized_ = false;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output_, &info)) return false;
    const SMALL_RECT& window = info.srWindow;
    const WindowSize size{window.Bottom - window.Top + 1, window.Right - window.Left + 1};
    if (HoldsScreen(size)) return false;
    const std::optional<std::string> text = notice_.TextFor(size);
    return !text || DrawNotice(*text, window);
  });
}

bool ConsoleWindowDevice::DrawNotice(const std::string& text, const SMALL_RECT& window) {
  const std::wstring wide(text.begin(), text.end());
  std::lock_guard<std::mutex> guard(gGiveBack.lock);
  if (!gGiveBack.active) return false;
  ClearWindow(output_, window);
  DWORD done = 0;
  WriteConsoleOutputCharacterW(output_, wide.data(), static_cast<DWORD>(wide.size()), COORD{window.Left, window.Top},
                               &done);
  const CONSOLE_CURSOR_INFO hidden{cursorSize_, FALSE};
  SetConsoleCursorInfo(output_, &hidden);
  cursorVisible_ = 0;
  SetEnd(COORD{window.Left, window.Top}, 1);  // the notice's row is in use
  return true;
}

bool ConsoleWindowDevice::BreakTyped() {
  if (inputIsConsole_) return FramedDevice::BreakTyped();
  return gGiveBack.pendingBreak.exchange(kNoBreak) != kNoBreak;
}

void ConsoleWindowDevice::TakeBreak(Input& got) {
  const int pending = gGiveBack.pendingBreak.exchange(kNoBreak);
  if (pending != kNoBreak) got.events.push_back(KeyEvent{Key{pending}, false});
}

void ConsoleWindowDevice::TakeEvent(const INPUT_RECORD& record, Input& got) {
  if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    resized_ = true;
    return;
  }
  if (record.EventType != KEY_EVENT) return;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  const std::optional<KeyEvent> event = KeyOfConsolePress(ConsoleKeyPress{
      key.bKeyDown != 0, key.wVirtualKeyCode, static_cast<char16_t>(key.uChar.UnicodeChar),
      key.dwControlKeyState});
  if (!event) return;
  const WORD presses = event->beep ? 1 : std::max<WORD>(key.wRepeatCount, 1);
  for (WORD n = 0; n < presses; ++n) got.events.push_back(*event);
}

void ConsoleWindowDevice::ReadConsoleEvents(DWORD timeoutMilliseconds, Input& got) {
  HANDLE waitFor[2] = {input_, gGiveBack.breakEvent};
  const DWORD woke = WaitForMultipleObjects(2, waitFor, FALSE, timeoutMilliseconds);
  if (woke == WAIT_FAILED) {
    got.ended = true;
    return;
  }
  if (woke != WAIT_OBJECT_0) return;
  DWORD waiting = 0;
  if (!GetNumberOfConsoleInputEvents(input_, &waiting)) {
    got.ended = true;  // the console is gone
    return;
  }
  if (waiting == 0) return;
  INPUT_RECORD records[kEventsPerRead];
  DWORD read = 0;
  if (!ReadConsoleInputW(input_, records, std::min(waiting, kEventsPerRead), &read)) {
    got.ended = true;
    return;
  }
  for (DWORD i = 0; i < read; ++i) TakeEvent(records[i], got);
}

KeyInput::Input ConsoleWindowDevice::WaitForInput(std::chrono::microseconds timeout) {
  Input got;
  TakeBreak(got);
  if (!got.events.empty()) return got;  // a Break waits for no input
  if (byteKeys_) {
    got = byteKeys_->WaitForInput(timeout);
  } else {
    ReadConsoleEvents(static_cast<DWORD>(TimeoutMilliseconds(timeout)), got);
  }
  TakeBreak(got);
  return got;
}

void ConsoleWindowDevice::Show(const Screen& screen, const CursorView& cursor) {
  screen_ = screen;
  cursor_ = cursor;
  if (resized_) {
    resized_ = false;
    shown_.reset();
  }
  EnsureRoom();
  FrameShown();
  Draw();
}

void ConsoleWindowDevice::RedrawAfterResize() {
  if (!resized_) return;
  // The console may have moved or rewrapped what it showed: all again.
  resized_ = false;
  shown_.reset();
  if (screen_) {
    EnsureRoom();
    Draw();
  }
}

std::optional<Key> ConsoleWindowDevice::ReadKey() {
  // A size event read with the key is dealt with before the key goes out.
  RedrawAfterResize();
  const std::optional<Key> key = FramedDevice::ReadKey();
  RedrawAfterResize();
  return key;
}

void ConsoleWindowDevice::DropTypedInput() {
  if (inputIsConsole_) FlushConsoleInputBuffer(input_);
  gGiveBack.pendingBreak = kNoBreak;
}

// The system's simple beep: a BEL written to the console would go through
// its text output, which some consoles show as a character at the cursor.
void ConsoleWindowDevice::Beep() { MessageBeep(0xFFFFFFFF); }

void ConsoleWindowDevice::Wait(std::chrono::microseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace zolma
