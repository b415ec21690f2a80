// Draws a box straight through the terminal device and shows each key it
// reads, for the tests of the device's terminal handling. "q" ends it with
// status 0, Ctrl+C and the end of input with 130.
#include <cstdlib>
#include <string>

#include "text/cp437.hpp"
#include "host/posix/terminal_device.hpp"
#include "console/text_console.hpp"

namespace {

void Put(zolma::Screen& screen, int row, int column, const std::string& text,
         std::uint8_t attribute) {
  for (char c : text) screen.At(row, column++) = zolma::Cell{static_cast<std::uint8_t>(c), attribute};
}

}  // namespace

int Run() {
  using namespace zolma;
  const char* noColour = std::getenv("NO_COLOR");
  TerminalDevice device(0, 1, TerminalLook{EnvironmentCharset(), noColour == nullptr || !*noColour});
  Screen screen;
  Put(screen, 2, 10, "\xC9" + std::string(20, '\xCD') + "\xBB", 0x1E);
  Put(screen, 3, 10, "\xBA Device demo \x01     \xBA", 0x1E);
  Put(screen, 4, 10, "\xC8" + std::string(20, '\xCD') + "\xBC", 0x1E);
  Put(screen, 25, 1, "bottom line", 0x8C);
  Put(screen, 25, 80, "\xDB", 0x0A);
  CursorView cursor{8, 1, CursorShape::kUnderline};
  device.Show(screen, cursor);
  int count = 0;
  for (;;) {
    const auto key = device.ReadKey();
    if (!key || key->code == 3) return 130;
    if (key->code == 'q') return 0;
    if (key->code == 'i') cursor.shape = CursorShape::kHalfBlock;
    if (key->code == 'b') device.Beep();
    Put(screen, 8, 1, "key " + std::to_string(key->code) + " #" + std::to_string(++count) + "   ", 7);
    cursor.column = 14;
    device.Show(screen, cursor);
  }
}

int main() {
  try {
    return Run();
  } catch (const zolma::BreakRequested&) {
    return 130;  // Ctrl+C while the terminal was too small
  }
}
