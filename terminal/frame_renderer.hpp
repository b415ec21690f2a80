// The VT encoding of frames, by the cheapest means found: cell writes, moves,
// erases where the terminal erases in colour, a scrolled band. Pure: no I/O,
// so that it can be checked against an emulator.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/screen.hpp"
#include "terminal/capabilities.hpp"

namespace zolma {

// Turns console frames into the bytes that bring a terminal from the frame it
// shows to the next one.
class FrameRenderer {
 public:
  explicit FrameRenderer(TerminalLook look);

  // Bytes that set the terminal up for drawing (autowrap off).
  static std::string StartBytes();
  // Nothing when neither a cell nor the cursor changed since the last frame.
  // The bytes of a frame drawn in more than one stretch come as one
  // synchronized update, so that no terminal shows it half-drawn.
  std::string Render(const Screen& screen, const CursorView& cursor);
  // The terminal's contents are unknown (start, resize, continue after a
  // stop): the next frame redraws every cell.
  void Invalidate();
  // The rows and columns of the screen that the terminal shows (from the top
  // left); nothing is sent for cells beyond them. A change redraws.
  void SetArea(int rows, int columns);
  int AreaRows() const { return areaRows_; }
  int AreaColumns() const { return areaColumns_; }
  // A one-line notice on a cleared terminal, in place of the screen; the
  // next frame redraws every cell.
  std::string Notice(const std::string& text);
  // Bytes that give the terminal's modes back: any sequence cut off ended,
  // colours reset, cursor shape default and shown, autowrap on. Where the
  // cursor goes is the device's (PromptLineBytes).
  std::string RestoreBytes() const;

 private:
  using Row = std::array<Cell, kScreenColumns>;
  using Rows = std::array<Row, kScreenRows>;
  // Where the terminal's cursor stands and which attribute it draws in; 0
  // or -1 while unknown.
  struct Pen {
    int row = 0;
    int column = 0;
    int attribute = -1;
    bool operator==(const Pen&) const = default;
  };
  // The bytes of a frame as they are made, and what the terminal will be
  // when it has taken them.
  struct Drawing {
    std::string bytes;
    Pen pen;
    int stretches = 0;     // runs of drawing, each begun by a cursor move
    bool moved = true;     // the next cell begins a stretch
  };

  // A cursor move's few bytes, kept on the stack: the search weighs one for
  // nearly every cell.
  struct MoveText {
    std::array<char, 32> data{};
    std::size_t size = 0;
    void Add(char c) { data[size++] = c; }
    void AddNumber(int number);
    void AddMove(int count, char final);
  };
  MoveText MoveBytes(const Pen& pen, int row, int column) const;
  void MoveTo(Drawing& drawing, int row, int column) const;
  void SetAttribute(Drawing& drawing, std::uint8_t attribute) const;
  void SetBackground(Drawing& drawing, int background, std::uint8_t otherwise) const;
  void PutCell(Drawing& drawing, const Cell& cell) const;
  void BeginStretch(Drawing& drawing) const;
  void Erase(Drawing& drawing, const char* sequence) const;
  int Background(const Cell& cell) const;
  bool LooksSame(const Cell& shown, const Cell& cell) const;
  bool IsBlankOn(const Cell& cell, int background) const;
  std::size_t GlyphLength(std::uint8_t character) const;
  void FillGap(Drawing& drawing, int row, int column, const Screen& want, Row* have) const;
  std::string EraseToEnd(int column, int background) const;
  std::size_t EraseToEndBytes(int column, int background) const;
  // Draws row so that it shows the wanted cells over the ones it holds,
  // choosing by cost where (if at all) to erase to the end of the row.
  void DrawRow(Drawing& drawing, int row, const Screen& want, Row& have) const;
  // Where a drawing stood when it came to a column of a row.
  struct ColumnStart {
    std::size_t size = 0;
    Pen pen;
    int stretches = 0;
    bool moved = true;
    bool reached = false;  // a column inside an erased run is not
  };
  using ColumnStarts = std::array<ColumnStart, kScreenColumns + 1>;
  // Where a trial drawing may take up another drawing of the row: from
  // column from on, at a column that drawing reached in the same state.
  struct Join {
    const ColumnStarts* starts = nullptr;
    int from = kScreenColumns + 1;
  };
  // eraseAt: the column from which the row is first erased, 0 for none. The
  // row is drawn from fromColumn on (the columns before it drawn already);
  // starts, when given, gets the drawing's state as it comes to each column.
  // A drawing that reaches the budget of bytes stops there: it has lost.
  // Returns the column at which the drawing met join's, when given, and
  // stopped there (from there on both would send the same bytes), or 0.
  int DrawRowErasingAt(Drawing& drawing, int row, const Screen& want, Row& have, int eraseAt,
                       int fromColumn = 1, ColumnStarts* starts = nullptr,
                       std::size_t budget = static_cast<std::size_t>(-1), const Join* join = nullptr) const;
  // Every row from the first, over what the terminal holds; stops early once
  // the bytes pass the budget.
  void DrawRows(Drawing& drawing, const Screen& want, Rows& have, int fromRow, std::size_t budget) const;
  // Erases from the start of the row to the end of the screen (the whole
  // screen for row 1) in the attribute given or one of its background.
  void EraseBelow(Drawing& drawing, int row, std::uint8_t attribute, Rows& have) const;
  // The rows drawn over what the terminal holds, as they stand or erased
  // from the start of a row down, whichever costs least. Only a drawing of
  // fewer bytes than the budget counts: one that comes to it stops, and what
  // comes back then is only known to be no smaller.
  Drawing DrawChanges(const Drawing& start, const Screen& screen, const Rows& have,
                      std::size_t budget = static_cast<std::size_t>(-1)) const;
  // Rows top to bottom of the screen, scrolled up by shift.
  struct ScrollBand {
    int top = 0;
    int bottom = 0;
    int shift = 0;
  };
  std::optional<ScrollBand> FindScroll(const Screen& screen, const Rows& have) const;
  // Scrolls the band up; have follows.
  void Scroll(Drawing& drawing, const ScrollBand& band, const Screen& screen, Rows& have) const;

  TerminalLook look_;
  // Every byte's glyph in the look's charset, made once: the search for the
  // fewest bytes asks for them many times a cell.
  struct Glyph {
    std::array<char, 4> bytes{};
    std::uint8_t length = 0;
  };
  std::array<Glyph, 256> glyphs_{};
  int areaRows_ = kScreenRows;
  int areaColumns_ = kScreenColumns;
  std::optional<Screen> shown_;
  CursorView shownCursor_;
  Pen pen_;
  // The background beyond the screen on a larger terminal (that of the
  // first frame's clear), -1 when not known.
  int outside_ = -1;
  int shape_ = -1;    // the DECSCUSR number sent
  int visible_ = -1;  // the cursor shown (1) or hidden (0)
  // The room of the rows' trial drawings, kept from row to row and frame to
  // frame; what it holds means nothing between them.
  mutable std::string trialBytes_;
};

}  // namespace zolma
