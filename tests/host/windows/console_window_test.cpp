// The console device on a console of its own: what it draws, the keys it
// reads, the Break, and the console given back.
#include "host/windows/console_window_device.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace zolma {
namespace {

// Gives each test the real console's input queue and screen buffer. A test makes a device on the
// two handles, queues input with Type, and reads it back through the device, or inspects the cells
// with the system's own calls. The device is a local of the test, so it is gone before TearDown
// closes the handles it was given.
class ConsoleWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The console the tests were started in (scripts/test-windows starts
    // them in one), else one of their own.
    if (GetConsoleWindow() == nullptr && !AllocConsole()) GTEST_SKIP() << "no console to test on";
    // CONIN$ names the console itself, even when standard input is redirected. Write access is
    // needed as well, because WriteConsoleInputW puts the test's keys into the queue.
    input_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    // Read access is needed besides write access, since the tests read cells and cursor settings
    // back.
    output_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    // GetConsoleMode fails on a handle that is no console, INVALID_HANDLE_VALUE included, so this
    // check also covers the two opens above.
    if (!GetConsoleMode(input_, &mode) || !GetConsoleMode(output_, &mode)) GTEST_SKIP() << "no console to test on";
  }
  void TearDown() override {
    // TearDown runs after a skipped SetUp too, when a handle may never have been opened.
    if (input_ != INVALID_HANDLE_VALUE) CloseHandle(input_);
    if (output_ != INVALID_HANDLE_VALUE) CloseHandle(output_);
  }

  // Queues a press and its release, as a real key does, so each test also checks that releases
  // give no key. A virtualKey of 0 stands for a character that comes without a key of its own.
  void Type(WORD virtualKey, wchar_t character, DWORD controlState = 0) {
    INPUT_RECORD records[2]{};
    for (int i = 0; i < 2; ++i) {
      records[i].EventType = KEY_EVENT;
      KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
      key.bKeyDown = i == 0;
      key.wRepeatCount = 1;
      key.wVirtualKeyCode = virtualKey;
      key.uChar.UnicodeChar = character;
      key.dwControlKeyState = controlState;
    }
    DWORD written = 0;
    // A failed ASSERT here leaves only Type; the calling test goes on.
    ASSERT_TRUE(WriteConsoleInputW(input_, records, 2, &written));
  }

  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE output_ = INVALID_HANDLE_VALUE;
};

TEST_F(ConsoleWindow, DrawsCellsAsGlyphsInTheirColoursAndBlinkSteady) {
  ConsoleWindowDevice device(input_, output_, true);
  Screen screen;
  // Screen counts rows and columns from 1, row first, so At(25, 80) is the bottom right cell.
  screen.At(1, 1) = Cell{201, 0x1F};
  screen.At(1, 2) = Cell{'A', 0x8E};  // blinking yellow on black
  screen.At(25, 80) = Cell{219, 0x4F};
  device.Show(screen, CursorView{});
  CONSOLE_SCREEN_BUFFER_INFO info;
  ASSERT_TRUE(GetConsoleScreenBufferInfo(output_, &info));
  // The visible window may lie anywhere in a larger screen buffer, so positions are taken from its
  // corner and not from 0,0.
  const COORD origin{info.srWindow.Left, info.srWindow.Top};
  struct Case {
    SHORT column, row;
    wchar_t glyph;
    WORD attribute;
  };
  // Here the column comes first and both count from 0: At(25, 80) is read back at 79,24. The
  // blinking 0x8E must come back as 0x0E, and the untouched third cell as a blank in 0x07.
  const Case cases[] = {{0, 0, L'\u2554', 0x1F}, {1, 0, L'A', 0x0E}, {2, 0, L' ', 0x07}, {79, 24, L'\u2588', 0x4F}};
  for (const Case& c : cases) {
    wchar_t glyph = 0;
    WORD attribute = 0;
    DWORD got = 0;
    const COORD at{static_cast<SHORT>(origin.X + c.column), static_cast<SHORT>(origin.Y + c.row)};
    ASSERT_TRUE(ReadConsoleOutputCharacterW(output_, &glyph, 1, at, &got));
    ASSERT_TRUE(ReadConsoleOutputAttribute(output_, &attribute, 1, at, &got));
    EXPECT_EQ(glyph, c.glyph) << c.column << "," << c.row;
    EXPECT_EQ(attribute, c.attribute) << c.column << "," << c.row;
  }
}

TEST_F(ConsoleWindow, ReadsConsoleKeysAsPcKeys) {
  ConsoleWindowDevice device(input_, output_, true);
  Type(VK_LEFT, 0);
  Type('A', L'a');
  Type(VK_RIGHT, 0, LEFT_CTRL_PRESSED);
  Type(0, L'\u00E9');
  Type(VK_RETURN, L'\r');
  const Key expected[] = {Key{Key::kLeft}, Key::Character('a'), Key{Key::kCtrlRight}, Key::Character(0x82), kEnterKey};
  for (const Key& key : expected) {
    const std::optional<Key> read = device.ReadKey();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->code, key.code);
  }
  // Each Type also queued a release; one left over after the last key must not count as a waiting
  // key.
  EXPECT_FALSE(device.KeyWaiting());
}

// After the window changed size the console may have moved or rewrapped its
// cells: the whole screen is drawn again before the next key is read.
TEST_F(ConsoleWindow, AChangeOfSizeDrawsTheScreenAgain) {
  ConsoleWindowDevice device(input_, output_, true);
  Screen screen;
  screen.At(2, 3) = Cell{'Z', 0x0A};
  device.Show(screen, CursorView{});
  CONSOLE_SCREEN_BUFFER_INFO info;
  ASSERT_TRUE(GetConsoleScreenBufferInfo(output_, &info));
  const COORD at{static_cast<SHORT>(info.srWindow.Left + 2), static_cast<SHORT>(info.srWindow.Top + 1)};
  DWORD done = 0;
  // Spoils the cell behind the device's back, so that a Z found there later can only come from a
  // new drawing.
  ASSERT_TRUE(FillConsoleOutputCharacterW(output_, L'?', 1, at, &done));
  INPUT_RECORD resized{};
  resized.EventType = WINDOW_BUFFER_SIZE_EVENT;
  // The size is the present one: the event alone has to bring the redraw, not a difference in
  // size.
  resized.Event.WindowBufferSizeEvent.dwSize = info.dwSize;
  ASSERT_TRUE(WriteConsoleInputW(input_, &resized, 1, &done));
  Type('A', L'a');
  ASSERT_TRUE(device.ReadKey());  // the size event comes before the key
  wchar_t glyph = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(output_, &glyph, 1, at, &done));
  EXPECT_EQ(glyph, L'Z');
}

TEST_F(ConsoleWindow, CtrlBreakTypedIsTheBreak) {
  ConsoleWindowDevice device(input_, output_, true);
  // VK_CANCEL is the virtual key Windows reports for Ctrl+Break.
  Type(VK_CANCEL, 0, LEFT_CTRL_PRESSED);
  const std::optional<Key> read = device.ReadKey();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->code, Key::kCtrlBreak);
}

// Ctrl+Break, and Ctrl+C on a console that keeps it for itself (wine's), come
// as control events: the same keys as when typed.
TEST_F(ConsoleWindow, ControlEventsAreTheSameKeys) {
  ConsoleWindowDevice device(input_, output_, true);
  // Group 0 sends the event to every process on this console, this one included. Windows' default
  // handler would end the process, so the device has to exist before the event is sent. The event
  // arrives on a thread of its own, not through the input queue.
  if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0)) GTEST_SKIP() << "this console sends no control events";
  std::optional<Key> read = device.ReadKey();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->code, Key::kCtrlBreak);
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  read = device.ReadKey();
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, Key::Ctrl('c'));
}

// Keys typed while the window is too small for the screen were typed at the
// notice, not at the program: they are dropped, and the keys after are the
// program's.
TEST_F(ConsoleWindow, KeysTypedWhileTheWindowIsTooSmallAreDropped) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  ASSERT_TRUE(GetConsoleScreenBufferInfo(output_, &info));
  const SMALL_RECT whole = info.srWindow;
  SMALL_RECT small = whole;
  small.Right = static_cast<SHORT>(small.Left + 39);
  small.Bottom = static_cast<SHORT>(small.Top + 9);
  if (!SetConsoleWindowInfo(output_, TRUE, &small) || !GetConsoleScreenBufferInfo(output_, &info) ||
      info.srWindow.Right - info.srWindow.Left + 1 != 40) {
    SetConsoleWindowInfo(output_, TRUE, &whole);
    GTEST_SKIP() << "this console's window cannot be made smaller";
  }
  ConsoleWindowDevice device(input_, output_);
  Type('Y', L'y');
  Type(VK_RETURN, L'\r');
  std::thread enlarge([&] {
    Sleep(300);
    Type('N', L'n');
    bool enlarged = SetConsoleWindowInfo(output_, TRUE, &whole) != 0;
    INPUT_RECORD resized{};
    resized.EventType = WINDOW_BUFFER_SIZE_EVENT;
    resized.Event.WindowBufferSizeEvent.dwSize = info.dwSize;
    DWORD done = 0;
    enlarged = WriteConsoleInputW(input_, &resized, 1, &done) && enlarged;
    if (!enlarged) Type('C', 3, LEFT_CTRL_PRESSED);  // no waiting for ever
  });
  Screen screen;
  screen.At(1, 1) = Cell{'Z', 0x07};
  EXPECT_NO_THROW(device.Show(screen, CursorView{}));
  enlarge.join();
  Type('K', L'k');
  EXPECT_EQ(device.ReadKey(), Key::Character('k'));
}

TEST_F(ConsoleWindow, GivesTheConsoleBackAsItWas) {
  const DWORD mode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  ASSERT_TRUE(SetConsoleMode(input_, mode));
  // A height of 40 percent and the colours 0x1E below are unusual values, so finding them again
  // shows they were restored and not merely reset to a default.
  const CONSOLE_CURSOR_INFO cursor{40, TRUE};
  ASSERT_TRUE(SetConsoleCursorInfo(output_, &cursor));
  SetConsoleTextAttribute(output_, 0x1E);
  {
    // The inner block ends the device's life before the checks that follow; its destructor is what
    // gives the console back.
    ConsoleWindowDevice device(input_, output_, true);
    DWORD during = 0;
    GetConsoleMode(input_, &during);
    EXPECT_EQ(during & (ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u);
    Screen screen;
    // Row 3 is the last row in use, so the prompt belongs on row 4, which is 3 counted from the
    // window's top. Where the cursor was shown has no say in it.
    screen.At(3, 1) = Cell{'x', 0x07};
    device.Show(screen, CursorView{5, 10, CursorShape::kUnderline});
  }
  DWORD after = 0;
  GetConsoleMode(input_, &after);
  // Only the three flags set above are compared; other mode bits may differ.
  EXPECT_EQ(after & mode, mode);
  CONSOLE_CURSOR_INFO cursorAfter{};
  GetConsoleCursorInfo(output_, &cursorAfter);
  EXPECT_EQ(cursorAfter.dwSize, 40u);
  EXPECT_TRUE(cursorAfter.bVisible);
  CONSOLE_SCREEN_BUFFER_INFO info;
  ASSERT_TRUE(GetConsoleScreenBufferInfo(output_, &info));
  EXPECT_EQ(info.wAttributes, 0x1E);
  // The prompt's line is the one below the last row in use.
  EXPECT_EQ(info.dwCursorPosition.Y - info.srWindow.Top, 3);
  EXPECT_EQ(info.dwCursorPosition.X, 0);
}

}  // namespace
}  // namespace zolma
