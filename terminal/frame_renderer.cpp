#include "terminal/frame_renderer.hpp"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "text/cp437.hpp"

namespace zolma {
namespace {

constexpr char kSyncBegin[] = "\x1b[?2026h";
constexpr char kSyncEnd[] = "\x1b[?2026l";

// ANSI colour m of PC colour c: red and blue trade places.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::size_t DigitCount(int number) {
  std::size_t count = 1;
  for (; number >= 10; number /= 10) ++count;
  return count;
}

std::string CursorMove(int count, char final) {
  std::string move = "\x1b[";
  if (count != 1) move += std::to_string(count);
  move += final;
  return move;
}

constexpr char kEraseToEnd[] = "\x1b[K";
constexpr char kEraseBelow[] = "\x1b[J";
constexpr char kEraseScreen[] = "\x1b[2J";
// A run of blanks shorter than this is written: erasing it costs as much.
constexpr int kShortestErasedRun = 4;
// Erases from the start of a row down are tried at this many rows at most.
constexpr std::size_t kErasesTried = 3;
// Rows that moved up are scrolled when there are at least this many.
constexpr int kShortestScrolledRun = 2;

// The attribute of the most blank cells of rows fromRow to 25, and of those
// the background.
std::uint8_t CommonestBlankAttribute(const Screen& screen, int fromRow) {
  int count[256] = {};
  for (int row = fromRow; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      if (cell.character == ' ') ++count[cell.attribute];
    }
  }
  int byBackground[8] = {};
  for (int attribute = 0; attribute < 256; ++attribute) byBackground[(attribute >> 4) & 7] += count[attribute];
  int background = (kStartAttribute >> 4) & 7;
  for (int b = 0; b < 8; ++b) {
    if (byBackground[b] > byBackground[background]) background = b;
  }
  int commonest = -1;
  for (int attribute = 0; attribute < 256; ++attribute) {
    if (((attribute >> 4) & 7) != background) continue;
    if (commonest < 0 || count[attribute] > count[commonest]) commonest = attribute;
  }
  return static_cast<std::uint8_t>(commonest);
}

}  // namespace

// Alt with a key as ESC and the key (xterm's "meta sends escape"), never a
// byte with the eighth bit set, which a UTF-8 xterm sends as a letter.
std::string FrameRenderer::StartBytes() { return "\x1b[?7l\x1b[?1036h"; }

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
  pen_ = Pen{};
  shape_ = -1;
  visible_ = -1;
}

FrameRenderer::FrameRenderer(TerminalLook look) : look_(look) {
  std::string glyph;
  for (std::size_t byte = 0; byte < glyphs_.size(); ++byte) {
    glyph.clear();
    AppendGlyph(glyph, static_cast<std::uint8_t>(byte), look_.charset);
    Glyph& entry = glyphs_[byte];
    entry.length = static_cast<std::uint8_t>(std::min(glyph.size(), entry.bytes.size()));
    std::copy_n(glyph.begin(), entry.length, entry.bytes.begin());
  }
}

std::size_t FrameRenderer::GlyphLength(std::uint8_t character) const { return glyphs_[character].length; }

int FrameRenderer::Background(const Cell& cell) const { return look_.colour ? (cell.attribute >> 4) & 7 : 0; }

// A blank shows only its background: its foreground and blink cannot be
// seen, so a blank need not be sent over one of the same background.
bool FrameRenderer::LooksSame(const Cell& shown, const Cell& cell) const {
  return shown == cell ||
         (shown.character == ' ' && cell.character == ' ' && Background(shown) == Background(cell));
}

bool FrameRenderer::IsBlankOn(const Cell& cell, int background) const {
  return cell.character == ' ' && Background(cell) == background;
}

void FrameRenderer::MoveText::AddNumber(int number) {
  char digits[12];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  while (count > 0) Add(digits[--count]);
}

// As CursorMove.
void FrameRenderer::MoveText::AddMove(int count, char final) {
  Add('\x1b');
  Add('[');
  if (count != 1) AddNumber(count);
  Add(final);
}

FrameRenderer::MoveText FrameRenderer::MoveBytes(const Pen& pen, int row, int column) const {
  MoveText best;
  if (row == pen.row && column == pen.column) return best;
  best.Add('\x1b');
  best.Add('[');
  if (row != 1 || column != 1) best.AddNumber(row);
  if (column != 1) {
    best.Add(';');
    best.AddNumber(column);
  }
  best.Add('H');
  if (pen.row > 0) {
    // Down a few rows by line feeds (the move never reaches past the last
    // row, so nothing scrolls); a column not known is found from the start.
    MoveText relative;
    const int down = row - pen.row;
    if (pen.column <= 0) relative.Add('\r');
    if (down > 0) {
      if (down <= 3) {
        for (int i = 0; i < down; ++i) relative.Add('\n');
      } else {
        relative.AddMove(down, 'B');
      }
    }
    if (down < 0) relative.AddMove(-down, 'A');
    if (pen.column <= 0) {
      if (column > 1) relative.AddMove(column - 1, 'C');
    } else if (column == 1 && pen.column != 1) {
      relative.Add('\r');
    } else if (column > pen.column) {
      relative.AddMove(column - pen.column, 'C');
    } else if (column < pen.column) {
      MoveText back;
      if (column == pen.column - 1) {
        back.Add('\b');
      } else {
        back.AddMove(pen.column - column, 'D');
      }
      MoveText fromStart;
      fromStart.Add('\r');
      fromStart.AddMove(column - 1, 'C');
      const MoveText& shorter = back.size <= fromStart.size ? back : fromStart;
      for (std::size_t i = 0; i < shorter.size; ++i) relative.Add(shorter.data[i]);
    }
    if (relative.size < best.size) best = relative;
  }
  return best;
}

void FrameRenderer::MoveTo(Drawing& drawing, int row, int column) const {
  // Most cells of a row follow the one before: no move to weigh.
  if (row == drawing.pen.row && column == drawing.pen.column) return;
  const MoveText move = MoveBytes(drawing.pen, row, column);
  if (move.size == 0) return;
  drawing.bytes.append(move.data.data(), move.size);
  drawing.pen.row = row;
  drawing.pen.column = column;
  drawing.moved = true;
}

void FrameRenderer::BeginStretch(Drawing& drawing) const {
  if (!drawing.moved) return;
  drawing.moved = false;
  ++drawing.stretches;
}

void FrameRenderer::SetAttribute(Drawing& drawing, std::uint8_t attribute) const {
  const int shown = drawing.pen.attribute;
  if (shown == attribute) return;
  const int foreground = attribute & 15;
  const int background = (attribute >> 4) & 7;
  const bool blink = (attribute & 0x80) != 0;
  const bool known = shown >= 0;
  // At most "0;97;47;5": built in place, since it is made for nearly every
  // cell of some frames.
  char codes[16];
  std::size_t length = 0;
  auto add = [&](int code) {
    if (length > 0) codes[length++] = ';';
    if (code >= 10) codes[length++] = static_cast<char>('0' + code / 10);
    codes[length++] = static_cast<char>('0' + code % 10);
  };
  if (!known) add(0);
  if (look_.colour) {
    if (!known || foreground != (shown & 15)) {
      add(foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8]);
    }
    if (!known || background != ((shown >> 4) & 7)) add(40 + kAnsiColour[background]);
  }
  if (blink && (!known || (shown & 0x80) == 0)) add(5);
  if (!blink && known && (shown & 0x80) != 0) add(25);
  if (length > 0) {
    drawing.bytes += "\x1b[";
    drawing.bytes.append(codes, length);
    drawing.bytes += 'm';
  }
  drawing.pen.attribute = attribute;
}

// An erase takes the background set: only that part of the attribute is
// changed, or with nothing known the attribute given.
void FrameRenderer::SetBackground(Drawing& drawing, int background, std::uint8_t otherwise) const {
  if (drawing.pen.attribute < 0) {
    SetAttribute(drawing, otherwise);
  } else if (((drawing.pen.attribute >> 4) & 7) != background && look_.colour) {
    SetAttribute(drawing, static_cast<std::uint8_t>((drawing.pen.attribute & 0x8F) | (background << 4)));
  }
}

void FrameRenderer::PutCell(Drawing& drawing, const Cell& cell) const {
  BeginStretch(drawing);
  SetAttribute(drawing, cell.attribute);
  const Glyph& glyph = glyphs_[cell.character];
  drawing.bytes.append(glyph.bytes.data(), glyph.length);
  // At the last column a terminal without autowrap keeps the cursor there,
  // one that is wider moves on: the place is no longer known.
  drawing.pen.column = drawing.pen.column >= areaColumns_ ? 0 : drawing.pen.column + 1;
}

void FrameRenderer::Erase(Drawing& drawing, const char* sequence) const {
  BeginStretch(drawing);
  drawing.bytes += sequence;
}

// EL where the row's erased end is the background beyond the screen (or the
// terminal is no wider than the drawing), otherwise ECH to the last column:
// on a wider terminal EL would paint past it.
std::string FrameRenderer::EraseToEnd(int column, int background) const {
  if (background == outside_ || areaColumns_ < kScreenColumns) return kEraseToEnd;
  return CursorMove(kScreenColumns - column + 1, 'X');
}

std::size_t FrameRenderer::EraseToEndBytes(int column, int background) const {
  if (background == outside_ || areaColumns_ < kScreenColumns) return sizeof kEraseToEnd - 1;
  const int count = kScreenColumns - column + 1;
  return count == 1 ? 3 : 3 + DigitCount(count);
}

// Cells that look right already cost less written again, in the colours
// set, than a move over them: a short gap on the row is written.
void FrameRenderer::FillGap(Drawing& drawing, int row, int column, const Screen& want, Row* have) const {
  const Pen& pen = drawing.pen;
  if (row != pen.row || column <= pen.column || pen.column <= 0 || pen.attribute < 0) return;
  // The move on along the row is CUF (an absolute move is longer): a gap
  // that comes to more bytes is given up as soon as it does.
  const int forward = column - pen.column;
  const std::size_t moveBytes = forward == 1 ? 3 : 3 + DigitCount(forward);
  const int penBackground = Background(Cell{' ', static_cast<std::uint8_t>(pen.attribute)});
  std::size_t gapBytes = 0;
  for (int c = pen.column; c < column; ++c) {
    const Cell& gap = want.At(row, c);
    if (gap.attribute != pen.attribute && !IsBlankOn(gap, penBackground)) return;
    gapBytes += GlyphLength(gap.character);
    if (gapBytes > moveBytes) return;
  }
  for (int c = pen.column; c < column; ++c) {
    const Cell gap{want.At(row, c).character, static_cast<std::uint8_t>(pen.attribute)};
    PutCell(drawing, gap);
    if (have != nullptr) (*have)[c - 1] = gap;
  }
}

int FrameRenderer::DrawRowErasingAt(Drawing& drawing, int row, const Screen& want, Row& have, int eraseAt,
                                    int fromColumn, ColumnStarts* starts, std::size_t budget,
                                    const Join* join) const {
  for (int column = fromColumn; column <= areaColumns_; ++column) {
    if (drawing.bytes.size() >= budget) return 0;
    if (join != nullptr && column >= join->from && column > eraseAt) {
      // The rest of the row is drawn from the cursor, the attribute and the
      // cells held from here on alone: the same as the other drawing's.
      const ColumnStart& other = (*join->starts)[static_cast<std::size_t>(column)];
      if (other.reached && other.pen == drawing.pen && other.moved == drawing.moved) return column;
    }
    if (starts != nullptr) {
      (*starts)[static_cast<std::size_t>(column)] =
          ColumnStart{drawing.bytes.size(), drawing.pen, drawing.stretches, drawing.moved, true};
    }
    const Cell& cell = want.At(row, column);
    if (column == eraseAt) {
      MoveTo(drawing, row, column);
      SetBackground(drawing, Background(cell), cell.attribute);
      Erase(drawing, EraseToEnd(column, Background(cell)).c_str());
      // Terminals erase in the colours set, without blink.
      const Cell erased{' ', static_cast<std::uint8_t>(drawing.pen.attribute & 0x7F)};
      for (int c = column; c <= areaColumns_; ++c) have[c - 1] = erased;
    }
    if (LooksSame(have[column - 1], cell)) continue;

    if (look_.erase && cell.character == ' ') {
      // A run of blanks of one background: erased (to the end of the row,
      // or ECH for the run) when that costs less than writing it.
      const int background = Background(cell);
      int end = column;
      int lastChanged = column;
      while (end <= areaColumns_ && IsBlankOn(want.At(row, end), background) &&
             (eraseAt <= column || end < eraseAt)) {
        if (!LooksSame(have[end - 1], want.At(row, end))) lastChanged = end;
        ++end;
      }
      const bool toEnd = end > areaColumns_;
      const bool penFits = drawing.pen.attribute >= 0 && ((drawing.pen.attribute >> 4) & 7) == background;
      const std::size_t colourBytes = penFits || !look_.colour ? 0 : 5;
      const std::size_t writeBytes = colourBytes + static_cast<std::size_t>(lastChanged - column + 1);
      const std::size_t count = static_cast<std::size_t>(end - column);
      // After ECH the cursor stays put: the next cell costs a move. The
      // sequence is made only once it is chosen: most runs are written.
      const std::size_t eraseBytes =
          colourBytes + (toEnd ? EraseToEndBytes(column, background) : 3 + DigitCount(static_cast<int>(count)) + 4);
      if (eraseBytes < writeBytes) {
        const std::string erase =
            toEnd ? EraseToEnd(column, background) : "\x1b[" + std::to_string(count) + "X";
        MoveTo(drawing, row, column);
        SetBackground(drawing, background, cell.attribute);
        Erase(drawing, erase.c_str());
        const Cell erased{' ', static_cast<std::uint8_t>(drawing.pen.attribute & 0x7F)};
        for (int c = column; c < end; ++c) have[c - 1] = erased;
        column = end - 1;
        continue;
      }
    }

    FillGap(drawing, row, column, want, &have);
    MoveTo(drawing, row, column);
    PutCell(drawing, cell);
    have[column - 1] = cell;
  }
  return 0;
}

void FrameRenderer::DrawRow(Drawing& drawing, int row, const Screen& want, Row& have) const {
  // Most rows of most frames hold just what is wanted.
  if (std::equal(have.begin(), have.begin() + areaColumns_, &want.At(row, 1))) return;
  int lastChanged = 0;
  for (int column = 1; column <= areaColumns_; ++column) {
    if (!LooksSame(have[column - 1], want.At(row, column))) lastChanged = column;
  }
  if (lastChanged == 0) return;
  if (!look_.erase) {
    DrawRowErasingAt(drawing, row, want, have, 0);
    return;
  }
  // The row drawn without an erase, and the state it came to each column
  // in. Each start of a run of blanks long enough to pay for an erase, and
  // followed by a change, is a place to erase the rest of the row from; the
  // cheapest drawing wins, the earliest of equals. Up to such a start a
  // drawing that erases there does what the one without an erase does (a
  // run of blanks before it never reaches it: the cell before it is no blank
  // of its background), so only the rest of the row is tried again.
  const Row held = have;
  const std::size_t startSize = drawing.bytes.size();
  ColumnStarts starts;
  DrawRowErasingAt(drawing, row, want, have, 0, 1, &starts);
  const std::size_t plainEnd = drawing.bytes.size();
  std::size_t best = plainEnd - startSize;
  // A trial that erases the rest of the row in the background of the blanks
  // the row ends in holds what the drawing without it held from where they
  // begin: met there in the same state, it goes on as that one did.
  int tailBackground = -1;
  int tailFrom = kScreenColumns + 1;
  if (held[static_cast<std::size_t>(areaColumns_ - 1)].character == ' ') {
    tailBackground = Background(held[static_cast<std::size_t>(areaColumns_ - 1)]);
    tailFrom = areaColumns_;
    while (tailFrom > 1 && IsBlankOn(held[static_cast<std::size_t>(tailFrom - 2)], tailBackground)) --tailFrom;
  }
  int bestAt = 0;
  // One trial drawing for all: its bytes keep their room from try to try,
  // and from row to row.
  Drawing trial;
  trial.bytes.swap(trialBytes_);
  Row trialHave;
  for (int at = 1; at <= lastChanged; ++at) {
    const Cell& cell = want.At(row, at);
    if (cell.character != ' ') continue;
    const int background = Background(cell);
    if (at > 1 && IsBlankOn(want.At(row, at - 1), background)) continue;
    int end = at;
    while (end <= areaColumns_ && end < at + kShortestErasedRun && IsBlankOn(want.At(row, end), background)) {
      ++end;
    }
    if (end - at < kShortestErasedRun && end <= areaColumns_) continue;
    const ColumnStart& start = starts[static_cast<std::size_t>(at)];
    const std::size_t before = start.size - startSize;
    if (before >= best) break;  // the drawings only grow from column to column
    trial.bytes.clear();
    trial.pen = start.pen;
    trial.stretches = start.stretches;
    trial.moved = start.moved;
    std::copy(held.begin() + (at - 1), held.end(), trialHave.begin() + (at - 1));
    const Join join{&starts, background == tailBackground ? tailFrom : kScreenColumns + 1};
    const int met = DrawRowErasingAt(trial, row, want, trialHave, at, at, nullptr, best - before, &join);
    const std::size_t size =
        before + trial.bytes.size() + (met > 0 ? plainEnd - starts[static_cast<std::size_t>(met)].size : 0);
    if (size < best) {
      best = size;
      bestAt = at;
    }
  }
  trialBytes_.swap(trial.bytes);
  if (bestAt == 0) return;
  const ColumnStart& start = starts[static_cast<std::size_t>(bestAt)];
  drawing.bytes.resize(start.size);
  drawing.pen = start.pen;
  drawing.stretches = start.stretches;
  drawing.moved = start.moved;
  std::copy(held.begin() + (bestAt - 1), held.end(), have.begin() + (bestAt - 1));
  DrawRowErasingAt(drawing, row, want, have, bestAt, bestAt);
}

void FrameRenderer::DrawRows(Drawing& drawing, const Screen& want, Rows& have, int fromRow,
                             std::size_t budget) const {
  for (int row = fromRow; row <= areaRows_ && drawing.bytes.size() <= budget; ++row) {
    DrawRow(drawing, row, want, have[row - 1]);
  }
}

void FrameRenderer::EraseBelow(Drawing& drawing, int row, std::uint8_t attribute, Rows& have) const {
  if (row > 1) MoveTo(drawing, row, 1);
  SetBackground(drawing, (attribute >> 4) & 7, attribute);
  Erase(drawing, row > 1 ? kEraseBelow : kEraseScreen);
  const Cell erased{' ', static_cast<std::uint8_t>(drawing.pen.attribute & 0x7F)};
  for (int r = row; r <= areaRows_; ++r) {
    for (int column = 1; column <= areaColumns_; ++column) have[r - 1][column - 1] = erased;
  }
}

FrameRenderer::Drawing FrameRenderer::DrawChanges(const Drawing& start, const Screen& screen,
                                                  const Rows& have, std::size_t budget) const {
  if (budget == 0) return start;
  // The most bytes the rows as they stand may come to and still count.
  const std::size_t plainLimit = budget - 1;
  // The rows as they stand, or the same up to a row, erased from its start
  // to the end of the screen and drawn from there: whichever costs least,
  // the rows as they stand of equals, then the erase tried first.
  struct Before {
    std::size_t size;
    Pen pen;
    int stretches;
    bool moved;
  };
  std::array<Before, kScreenRows> before{};
  Drawing plain = start;
  Rows plainHave = have;
  // Rows drawn so far as they stand; before holds the drawing as it comes
  // to each of them and to the next.
  int plainRows = 0;
  before[0] = Before{plain.bytes.size(), plain.pen, plain.stretches, plain.moved};
  auto drawPlainTo = [&](int lastRow, std::size_t budget) {
    while (plainRows < lastRow && plain.bytes.size() <= budget) {
      DrawRow(plain, plainRows + 1, screen, plainHave[static_cast<std::size_t>(plainRows)]);
      ++plainRows;
      if (plainRows < kScreenRows) {
        before[static_cast<std::size_t>(plainRows)] = Before{plain.bytes.size(), plain.pen, plain.stretches, plain.moved};
      }
    }
  };
  if (!look_.erase || areaRows_ != kScreenRows || areaColumns_ != kScreenColumns) {
    drawPlainTo(areaRows_, plainLimit);
    return plain;
  }
  // An erase from a row pays only where it blanks more cells that need
  // blanking than it wipes cells that were right: the few rows where the
  // count from there down is most in its favour are tried.
  std::array<std::uint8_t, kScreenRows + 1> eraseAttribute{};
  int blanks[256] = {};
  int byBackground[8] = {};
  for (int from = kScreenRows; from >= 1; --from) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.At(from, column);
      if (cell.character == ' ') {
        ++blanks[cell.attribute];
        ++byBackground[(cell.attribute >> 4) & 7];
      }
    }
    int background = 0;
    for (int b = 1; b < 8; ++b) {
      if (byBackground[b] > byBackground[background]) background = b;
    }
    // The attributes of that background, lowest first: its sixteen
    // foregrounds, then the same blinking.
    int commonest = background << 4;
    for (const int blink : {0, 0x80}) {
      for (int attribute = blink | background << 4; attribute < (blink | background << 4) + 16; ++attribute) {
        if (blanks[attribute] > blanks[commonest]) commonest = attribute;
      }
    }
    eraseAttribute[from - 1] = static_cast<std::uint8_t>(commonest);
  }
  // Per background, from each row down: blanks that are wanted and not
  // shown, less twice the other cells already right. Only a row that
  // differs from what is shown is a place to erase from.
  std::array<std::pair<int, int>, kScreenRows> tries{};  // (gain, row)
  std::size_t tryCount = 0;
  int gainBelow[8] = {};
  for (int from = kScreenRows; from >= 1; --from) {
    int right = 0;
    int rightBlank[8] = {};
    int wantedBlank[8] = {};
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.At(from, column);
      const bool isRight = LooksSame(have[from - 1][column - 1], cell);
      right += isRight;
      if (cell.character == ' ') ++(isRight ? rightBlank : wantedBlank)[Background(cell)];
    }
    for (int b = 0; b < 8; ++b) gainBelow[b] += wantedBlank[b] - 2 * (right - rightBlank[b]);
    const int background = Background(Cell{' ', eraseAttribute[from - 1]});
    const int gain = gainBelow[background];
    // Erasing below reaches past the screen on a larger terminal: only in
    // the background that stands there already.
    const bool changed = right < kScreenColumns;
    if (changed && gain >= kShortestErasedRun && background == outside_) tries[tryCount++] = {gain, from};
  }
  std::sort(tries.begin(), tries.begin() + static_cast<std::ptrdiff_t>(tryCount), std::greater<>());
  tryCount = std::min(tryCount, kErasesTried);
  if (tryCount == 0) {
    drawPlainTo(kScreenRows, plainLimit);
    return plain;
  }
  // Each erase needs the rows above it as they stand; the rows below are
  // drawn as they stand only as long as they can still cost least.
  int lastFrom = 0;
  for (std::size_t i = 0; i < tryCount; ++i) lastFrom = std::max(lastFrom, tries[i].second);
  drawPlainTo(lastFrom - 1, std::string::npos);
  std::optional<Drawing> best;
  Rows trialHave;
  for (std::size_t i = 0; i < tryCount; ++i) {
    const int from = tries[i].second;
    const Before& at = before[static_cast<std::size_t>(from - 1)];
    const std::size_t trialBudget = best ? best->bytes.size() : budget;
    if (at.size >= trialBudget) continue;
    Drawing trial{plain.bytes.substr(0, at.size), at.pen, at.stretches, at.moved};
    trialHave = have;
    EraseBelow(trial, from, eraseAttribute[from - 1], trialHave);
    DrawRows(trial, screen, trialHave, from, trialBudget);
    if (trial.bytes.size() < trialBudget) best = std::move(trial);
  }
  if (!best) {
    drawPlainTo(kScreenRows, plainLimit);
    return plain;
  }
  drawPlainTo(kScreenRows, best->bytes.size());
  if (plainRows == kScreenRows && plain.bytes.size() <= best->bytes.size()) return plain;
  return std::move(*best);
}

// Rows that moved up inside a band of the screen (a list paged on by a
// scroll): the longest run of changed rows that each look as the row shift
// rows below them did. The band reaches down to the rows the scroll brings in.
std::optional<FrameRenderer::ScrollBand> FrameRenderer::FindScroll(const Screen& screen, const Rows& have) const {
  auto sameRow = [&](int row, int heldRow) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (!LooksSame(have[heldRow - 1][column - 1], screen.At(row, column))) return false;
    }
    return true;
  };
  std::array<bool, kScreenRows + 1> unchanged{};
  for (int row = 1; row <= kScreenRows; ++row) unchanged[row] = sameRow(row, row);
  int longest = 1;
  ScrollBand band;
  for (int by = 1; by < kScreenRows; ++by) {
    int run = 0;
    for (int row = 1; row + by <= kScreenRows; ++row) {
      run = !unchanged[row] && sameRow(row, row + by) ? run + 1 : 0;
      if (run > longest) {
        longest = run;
        band = ScrollBand{row - run + 1, row + by, by};
      }
    }
  }
  if (longest < kShortestScrolledRun) return std::nullopt;
  return band;
}

void FrameRenderer::Scroll(Drawing& drawing, const ScrollBand& band, const Screen& screen, Rows& have) const {
  const auto [top, bottom, shift] = band;
  // The rows scrolled in are as wide as the terminal: they come in the
  // background that stands beyond the screen.
  if (outside_ >= 0) SetBackground(drawing, outside_, static_cast<std::uint8_t>(outside_ << 4 | 7));
  BeginStretch(drawing);
  // The margins set, the band scrolled up, the margins reset; setting them
  // puts the cursor home.
  drawing.bytes += "\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
  drawing.bytes += CursorMove(shift, 'S');
  drawing.bytes += "\x1b[r";
  drawing.pen.row = 1;
  drawing.pen.column = 1;
  drawing.moved = true;
  for (int row = top; row <= bottom - shift; ++row) have[row - 1] = have[row - 1 + shift];
  // The rows scrolled in are blank in the background set, or, on a terminal
  // that erases in its own colours, not known.
  for (int row = bottom - shift + 1; row <= bottom; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      Cell cell{' ', static_cast<std::uint8_t>(drawing.pen.attribute & 0x7F)};
      if (!look_.erase || drawing.pen.attribute < 0) {
        cell = screen.At(row, column);
        cell.character = cell.character == ' ' ? 'x' : ' ';
      }
      have[row - 1][column - 1] = cell;
    }
  }
}

std::string FrameRenderer::Render(const Screen& screen, const CursorView& cursor) {
  const bool cursorSeenSame = shownCursor_ == cursor || (shownCursor_.shape == CursorShape::kHidden &&
                                                          cursor.shape == CursorShape::kHidden);
  if (shown_ && *shown_ == screen && cursorSeenSame) {
    shownCursor_ = cursor;  // a hidden cursor moved: nothing to see, but the place counts at the end
    return {};
  }
  const bool full = !shown_;
  Drawing drawing{{}, pen_, 0, true};
  // A cursor beyond what the terminal shows cannot be shown.
  const bool cursorShown = cursor.shape != CursorShape::kHidden && cursor.row <= areaRows_ &&
                           cursor.column <= areaColumns_;
  if (!cursorShown && visible_ != 0) {
    drawing.bytes += "\x1b[?25l";
    visible_ = 0;
  }

  // What the terminal holds: the last frame, or with its contents unknown
  // cells that match nothing. Cells beyond a terminal smaller than the
  // screen count as shown: they cannot be.
  const bool whole = areaRows_ == kScreenRows && areaColumns_ == kScreenColumns;
  Rows have;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (!full && whole) {
      std::copy_n(&shown_->At(row, 1), kScreenColumns, have[row - 1].begin());
      continue;
    }
    for (int column = 1; column <= kScreenColumns; ++column) {
      Cell cell = full ? screen.At(row, column) : shown_->At(row, column);
      if (row > areaRows_ || column > areaColumns_) {
        cell = screen.At(row, column);
      } else if (full) {
        cell.character = cell.character == ' ' ? 'x' : ' ';
      }
      have[row - 1][column - 1] = cell;
    }
  }

  if (full && !look_.erase) {
    // The terminal may be larger than the screen and hold anything: it is
    // cleared in its own colours, and every cell is drawn.
    outside_ = -1;
    drawing.bytes += "\x1b[0m";
    Erase(drawing, kEraseScreen);
    drawing.pen.attribute = -1;
    DrawRows(drawing, screen, have, 1, std::string::npos);
  } else if (full) {
    // From a cleared terminal: erased in the colours of the commonest blank,
    // which then stand beyond the screen on a larger terminal.
    EraseBelow(drawing, 1, CommonestBlankAttribute(screen, 1), have);
    outside_ = Background(Cell{' ', static_cast<std::uint8_t>(drawing.pen.attribute)});
    DrawRows(drawing, screen, have, 1, std::string::npos);
  } else {
    // The changes drawn over what the terminal holds, or over the same after
    // a scroll of the rows that moved up: whichever costs least.
    Drawing best = DrawChanges(drawing, screen, have);
    // Scrolling a band (margins and SU) is left to the terminals known to
    // erase in colour too: the others may be older than the sequences.
    const std::optional<ScrollBand> band =
        whole && look_.erase ? FindScroll(screen, have) : std::nullopt;
    if (band) {
      Drawing scrolled = drawing;
      Rows moved = have;
      Scroll(scrolled, *band, screen, moved);
      Drawing trial = DrawChanges(scrolled, screen, moved, best.bytes.size());
      if (trial.bytes.size() < best.bytes.size()) best = std::move(trial);
    }
    drawing = std::move(best);
  }

  if (cursorShown) {
    FillGap(drawing, cursor.row, cursor.column, screen, nullptr);
    MoveTo(drawing, cursor.row, cursor.column);
    // A blinking underline in overwrite mode and a blinking block in insert
    // mode, as the PC cursor looked.
    const int shape = cursor.shape == CursorShape::kUnderline ? 3 : 1;
    if (shape_ != shape) {
      drawing.bytes += "\x1b[" + std::to_string(shape) + " q";
      shape_ = shape;
    }
    if (visible_ != 1) {
      drawing.bytes += "\x1b[?25h";
      visible_ = 1;
    }
  }
  pen_ = drawing.pen;
  shown_ = screen;
  shownCursor_ = cursor;
  if (drawing.bytes.empty()) return {};  // only blanks changed their unseen colours
  if (drawing.stretches > 1) return kSyncBegin + drawing.bytes + kSyncEnd;
  return std::move(drawing.bytes);
}

std::string FrameRenderer::Notice(const std::string& text) {
  Invalidate();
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
  out += "\x1b[0m\x1b[0 q\x1b[?7h\x1b[?25h\x1b[?1036l";
  return out;
}

}  // namespace zolma
