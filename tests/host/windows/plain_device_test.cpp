// The Windows plain device: the lines a log file or a pipe gets.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.hpp"

#include <windows.h>

#include "host/windows/plain_device.hpp"

namespace zolma {
namespace {

TEST(WindowsPlainDevice, LinesEndInCrLfAndKeepTheBoardsLetters) {
  struct Case {
    bool utf8;
    std::string log;
  };
  const Case cases[] = {
      // CP437 bytes as a DOS board's log holds them; Ctrl+Z, which ends a
      // file for TYPE, goes out as a blank.
      {false, "Caf\x82 \x80\x9B\r\nBye! a b\r\n"},
      {true, "Caf\u00E9 \u00C7\u00A2\r\nBye! a\u2192b\r\n"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WriteFileBytes("keys", "");
    HANDLE keys = CreateFileW(L"keys", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE log = CreateFileW(L"log", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(keys, INVALID_HANDLE_VALUE);
    ASSERT_NE(log, INVALID_HANDLE_VALUE);
    {
      PlainDevice device(keys, log, c.utf8);
      device.CursorText("Caf\x82 \x80\x9B\n");
      device.CursorText(std::string("Bye! a\x1A" "b\n", 9));
    }
    CloseHandle(log);
    CloseHandle(keys);
    EXPECT_EQ(ReadFileBytes("log"), c.log) << (c.utf8 ? "UTF-8" : "CP437");
  }
}

}  // namespace
}  // namespace zolma
