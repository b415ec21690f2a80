// The fewest bytes a terminal needs to follow the editor's frames: the editor
// runs in the board folder on a device that records every frame it shows,
// with the same keys as the pseudo-terminal run (Enter at every command bar
// until the list wraps, then Q, then n). Between two frames the bound counts
// the glyph bytes of each cell that looks different (a blank shows only its
// background), one cursor move per run of changed
// cells (the shorter of an absolute and a forward move) and one SGR per
// change of attribute (only the parts that change). Beside it, what the
// terminal renderer makes of the same frames.
//
//   frame_bytes BARS   (in the board folder)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "console/console_device.hpp"
#include "text/cp437.hpp"
#include "host/posix/terminal_device.hpp"
#include "console/text_console.hpp"
#include "editor/door_editor.hpp"

namespace zolma {
namespace {

class RecordingDevice : public ConsoleDevice {
 public:
  explicit RecordingDevice(const std::string& keys) : keys_(keys.begin(), keys.end()) {}

  void Show(const Screen& screen, const CursorView& cursor) override { frames_.push_back({screen, cursor}); }
  std::optional<Key> ReadKey() override {
    if (keys_.empty()) return std::nullopt;
    waits_.push_back(frames_.size() - 1);
    const char c = keys_.front();
    keys_.pop_front();
    return c == '\r' ? kEnterKey : Key::Character(static_cast<std::uint8_t>(c));
  }
  bool KeyWaiting() override { return false; }
  void DropTypedKeys() override {}
  void Beep() override {}
  void Wait(std::chrono::microseconds) override {}

  struct Frame {
    Screen screen;
    CursorView cursor;
  };
  std::vector<Frame> frames_;
  std::vector<std::size_t> waits_;  // per key read, the frame shown while waiting

 private:
  std::deque<char> keys_;
};

// A blank shows only its background.
bool LooksSame(const Cell& shown, const Cell& cell) {
  return shown == cell ||
         (shown.character == ' ' && cell.character == ' ' && (shown.attribute & 0x70) == (cell.attribute & 0x70));
}

std::size_t Digits(int n) { return std::to_string(n).size(); }

std::size_t MoveCost(int row, int column, int fromRow, int fromColumn) {
  if (row == fromRow && column == fromColumn) return 0;
  const std::size_t absolute = 4 + Digits(row) + Digits(column);  // ESC [ r ; c H
  if (row == fromRow && column > fromColumn) {
    return std::min(absolute, 3 + Digits(column - fromColumn));  // ESC [ n C
  }
  return absolute;
}

std::size_t SgrCost(int from, int to) {
  if (from == to) return 0;
  std::size_t codes = 0;
  std::size_t parts = 0;
  if (from < 0 || (from & 15) != (to & 15)) codes += 2, ++parts;
  if (from < 0 || (from & 0x70) != (to & 0x70)) codes += 2, ++parts;
  if ((from < 0 && (to & 0x80)) || (from >= 0 && (from & 0x80) != (to & 0x80))) {
    codes += (to & 0x80) ? 1 : 2;
    ++parts;
  }
  return 3 + codes + (parts - 1);  // ESC [ codes separated by ; m
}

// The terminal as the bound sees it: where the cursor is and which
// attribute is set.
struct Pen {
  int row = 0;
  int column = 0;
  int attribute = -1;
};

std::size_t LowerBound(const Screen* from, const Screen& to, const CursorView& cursor, Pen& pen) {
  std::size_t bytes = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = to.At(row, column);
      if (from != nullptr && LooksSame(from->At(row, column), cell)) continue;
      bytes += MoveCost(row, column, pen.row, pen.column);
      bytes += SgrCost(pen.attribute, cell.attribute);
      std::string glyph;
      AppendGlyph(glyph, cell.character, true);
      bytes += glyph.size();
      pen = Pen{row, column + 1, cell.attribute};
    }
  }
  if (cursor.shape != CursorShape::kHidden) {
    bytes += MoveCost(cursor.row, cursor.column, pen.row, pen.column);
    pen.row = cursor.row;
    pen.column = cursor.column;
  }
  return bytes;
}

}  // namespace
}  // namespace zolma

int main(int argc, char** argv) {
  using namespace zolma;
  if (argc != 2) {
    std::fprintf(stderr, "usage: frame_bytes BARS   (in the board folder)\n");
    return 2;
  }
  const int bars = std::atoi(argv[1]);
  RecordingDevice device(std::string(static_cast<std::size_t>(bars - 1), '\r') + "Q\rn\r");
  TextConsole console(device);
  DoorEditor editor(console);
  editor.Run();
  if (device.waits_.size() < static_cast<std::size_t>(bars)) {
    std::fprintf(stderr, "frame_bytes: the editor read fewer keys than expected\n");
    return 1;
  }
  const auto& frames = device.frames_;
  const std::size_t first = device.waits_[0];
  const std::size_t last = device.waits_[static_cast<std::size_t>(bars - 1)];

  // The first command bar from a cleared terminal, every cell drawn.
  Pen pen;
  const std::size_t fullBound = LowerBound(nullptr, frames[first].screen, frames[first].cursor, pen);
  FrameRenderer renderer(TerminalLook{true, true});
  std::size_t full = 0;
  for (std::size_t i = 0; i <= first; ++i) full += renderer.Render(frames[i].screen, frames[i].cursor).size();

  std::size_t pagingBound = 0;
  std::size_t paging = 0;
  for (std::size_t i = first + 1; i <= last; ++i) {
    pagingBound += LowerBound(&frames[i - 1].screen, frames[i].screen, frames[i].cursor, pen);
    paging += renderer.Render(frames[i].screen, frames[i].cursor).size();
  }
  std::printf("full_frame_every_cell %zu\n", fullBound);
  std::printf("full_frame_rendered %zu\n", full);
  std::printf("paging_bound %zu\n", pagingBound);
  std::printf("paging_rendered %zu\n", paging);
  std::printf("paging_frames %zu\n", last - first);
  return 0;
}
