// The bytes a terminal needs to follow one scripted editor session, three
// ways side by side: the editor's own renderer, ncurses' optimised refresh of
// the same screens on a pseudo-terminal, and the bench's least-bytes encoder
// (without erasing, and with erase in line, ECH and erase below). Every byte
// stream is replayed into an emulator (libvterm) and must leave it showing
// each screen the editor showed, cell by cell; a stream that does not fails
// the run.
//
//   screen_session         (in a copy of the sample board: the editor writes
//                           its backup there)
//   screen_session --keys  the session's keys, "\r" for Enter, for
//                           pty_driver keys
//
// Prints "phase frames keys ours ncurses bound bound_erasing" lines for the
// phases start-up, paging, typing, dialog, save-prompt, other and session.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/console_device.hpp"
#include "console/text_console.hpp"
#include "editor/door_editor.hpp"
#include "terminal/frame_renderer.hpp"
#include "support/vterm_screen.hpp"
#include "text/cp437.hpp"

namespace zolma {
namespace {

enum Phase { kStartUp, kPaging, kTyping, kDialog, kSavePrompt, kOther, kPhaseCount };
constexpr const char* kPhaseNames[] = {"start-up", "paging", "typing", "dialog", "save-prompt", "other"};

struct ScriptKey {
  char key;
  Phase phase;  // of the frames the key brings
};

// Paging through the list; a change dialog typed and cancelled; a door
// added; quit without saving. Every character typed into an answer is
// typing; an Enter takes the phase of what it brings.
std::vector<ScriptKey> Script() {
  std::vector<ScriptKey> keys;
  auto enter = [&](Phase phase) { keys.push_back({'\r', phase}); };
  auto type = [&](std::string_view text) {
    for (char c : text) keys.push_back({c, kTyping});
  };
  auto answer = [&](std::string_view text) {
    type(text);
    enter(kOther);
  };
  for (int page = 0; page < 4; ++page) enter(kPaging);
  type("c");
  enter(kOther);
  type("3");
  enter(kDialog);
  answer("Pit Fighter Arena Deluxe");
  answer("3");
  answer("y");
  answer("");
  answer("^");
  answer("pitfight");
  answer("n");
  type("a");
  enter(kDialog);
  answer("Tide Pool Fishing Derby");
  answer("6");
  answer("y");
  answer("C:\\PCB\\PPE\\FISH\\");
  answer("&");
  answer("fish");
  answer("");
  for (int page = 0; page < 2; ++page) enter(kPaging);
  type("q");
  enter(kSavePrompt);
  answer("n");
  return keys;
}

class RecordingDevice : public ConsoleDevice {
 public:
  explicit RecordingDevice(std::vector<ScriptKey> keys) : keys_(keys.begin(), keys.end()) {}

  void Show(const Screen& screen, const CursorView& cursor) override {
    frames.push_back({screen, cursor, phase_});
  }
  std::optional<Key> ReadKey() override {
    if (keys_.empty()) return std::nullopt;
    const ScriptKey key = keys_.front();
    keys_.pop_front();
    phase_ = key.phase;
    ++keysRead;
    return key.key == '\r' ? kEnterKey : Key::Character(static_cast<std::uint8_t>(key.key));
  }
  bool KeyWaiting() override { return false; }
  void DropTypedKeys() override {}
  void Beep() override {}
  void Wait(std::chrono::microseconds) override {}

  struct Frame {
    Screen screen;
    CursorView cursor;
    Phase phase;
  };
  std::vector<Frame> frames;
  int keysRead = 0;
  std::size_t KeysLeft() const { return keys_.size(); }

 private:
  std::deque<ScriptKey> keys_;
  Phase phase_ = kStartUp;
};

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "screen_session: %s\n", what.c_str());
  std::exit(1);
}

// ANSI colour of PC colour c: red and blue trade places.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int Background(std::uint8_t attribute) { return (attribute >> 4) & 7; }
bool IsBlankOn(const Cell& cell, int background) {
  return cell.character == ' ' && Background(cell.attribute) == background;
}
// A blank shows only its background.
bool LooksSame(const Cell& shown, const Cell& cell) {
  return shown == cell || (shown.character == ' ' && cell.character == ' ' &&
                           Background(shown.attribute) == Background(cell.attribute));
}

// ---------------------------------------------------------------- the bound

// The shortest SGR from one attribute to another: the parts that change, or
// a reset and what differs from the reset.
std::string Sgr(int from, int to) {
  if (from == to) return {};
  auto build = [&](bool reset) {
    std::string parts;
    auto add = [&](int code) {
      if (!parts.empty()) parts += ';';
      parts += std::to_string(code);
    };
    const bool known = from >= 0 && !reset;
    if (!known) add(0);
    const int fg = to & 15;
    const int bg = Background(static_cast<std::uint8_t>(to));
    if (!known || fg != (from & 15)) add(fg < 8 ? 30 + kAnsi[fg] : 90 + kAnsi[fg - 8]);
    if (!known || bg != Background(static_cast<std::uint8_t>(from))) add(40 + kAnsi[bg]);
    if ((to & 0x80) && (!known || !(from & 0x80))) add(5);
    if (!(to & 0x80) && known && (from & 0x80)) add(25);
    return "\x1b[" + parts + "m";
  };
  std::string best = build(true);
  if (from >= 0) {
    std::string changed = build(false);
    if (changed.size() < best.size()) best = changed;
  }
  return best;
}

struct Pen {
  int row = 0;
  int column = 0;  // 0: not known (past the last column)
  int attribute = -1;
};

std::string Csi(int n, char final) { return n == 1 ? std::string("\x1b[") + final : "\x1b[" + std::to_string(n) + final; }

// The shortest of the moves an xterm-like terminal offers: absolute (CUP),
// to a column (CHA), up and down (CUU, CUD, line feeds), left and right
// (CUB, CUF, backspace, carriage return).
std::string Move(const Pen& pen, int row, int column) {
  if (pen.row == row && pen.column == column) return {};
  std::string best = "\x1b[";
  if (row != 1 || column != 1) best += std::to_string(row);
  if (column != 1) best += ";" + std::to_string(column);
  best += 'H';
  if (pen.row <= 0) return best;
  std::vector<std::string> verticals;
  const int down = row - pen.row;
  if (down == 0) verticals.push_back("");
  if (down > 0) {
    verticals.push_back(Csi(down, 'B'));
    if (down <= 4) verticals.push_back(std::string(static_cast<std::size_t>(down), '\n'));
  }
  if (down < 0) verticals.push_back(Csi(-down, 'A'));
  std::vector<std::string> horizontals;
  if (pen.column == column) horizontals.push_back("");
  horizontals.push_back(Csi(column, 'G'));
  if (column == 1) horizontals.push_back("\r");
  if (column > 1) horizontals.push_back("\r" + Csi(column - 1, 'C'));
  if (pen.column > 0 && column > pen.column) horizontals.push_back(Csi(column - pen.column, 'C'));
  if (pen.column > 0 && column < pen.column) {
    horizontals.push_back(Csi(pen.column - column, 'D'));
    if (pen.column - column <= 3) horizontals.push_back(std::string(static_cast<std::size_t>(pen.column - column), '\b'));
  }
  for (const std::string& v : verticals) {
    for (const std::string& h : horizontals) {
      // With the column not known the horizontal part goes first, so that a
      // line feed never meets a pending wrap.
      const std::string move = pen.column <= 0 ? h + v : v + h;
      if (pen.column <= 0 && h.empty()) continue;
      if (move.size() < best.size()) best = move;
    }
  }
  return best;
}

// Draws frames with the fewest bytes its search finds: per row an exact
// search over where the cursor stands, which attribute is set and whether the
// rest of the row has been erased, choosing at each cell among writing it
// (in its own attribute, or a blank in the one set), moving past cells that
// are right, ECH over a run of blanks and EL; per frame, erase below from
// the start of any changed row in each background its blanks have, or not.
class BoundEncoder {
 public:
  explicit BoundEncoder(bool erasing) : erasing_(erasing) {}

  std::string Frame(const Screen& want, const CursorView& cursor) {
    std::string out;
    if (cursor.shape == CursorShape::kHidden && visible_ != 0) {
      out += "\x1b[?25l";
      visible_ = 0;
    }
    Rows have;
    const bool full = !shown_;
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        Cell cell = full ? want.At(row, column) : shown_->At(row, column);
        if (full) cell.character = cell.character == ' ' ? 'x' : ' ';
        have[row - 1][column - 1] = cell;
      }
    }
    Drawn best;
    if (full && !erasing_) {
      // Cleared in the terminal's own colours; every cell drawn.
      Drawn start{"\x1b[0m\x1b[2J", Pen{0, 0, -1}};
      best = DrawRows(start, want, have, 1, std::string::npos);
    } else if (full) {
      best.bytes.clear();
      std::size_t least = std::string::npos;
      for (int background = 0; background < 8; ++background) {
        Drawn trial = EraseBelow(Drawn{"", pen_}, 1, background, want, have);
        Rows trialHave = have;
        Blank(trialHave, 1, background);
        trial = DrawRows(trial, want, trialHave, 1, least);
        if (trial.bytes.size() < least) {
          least = trial.bytes.size();
          best = trial;
        }
      }
    } else {
      best = Changes(Drawn{"", pen_}, want, have);
      // Or first a scroll of a band of rows that moved up: for the shifts
      // with the longest runs of rows that match, each over its run.
      std::vector<std::array<int, 3>> bands;  // longest run, shift, top
      for (int shift = 1; shift < kScreenRows; ++shift) {
        int run = 0;
        int longest = 0;
        int top = 0;
        for (int row = 1; row + shift <= kScreenRows; ++row) {
          bool same = true;
          for (int column = 1; column <= kScreenColumns && same; ++column) {
            same = LooksSame(have[row + shift - 1][column - 1], want.At(row, column));
          }
          run = same ? run + 1 : 0;
          if (run > longest) {
            longest = run;
            top = row - run + 1;
          }
        }
        if (longest > 0) bands.push_back({longest, shift, top});
      }
      std::sort(bands.begin(), bands.end(), std::greater<>());
      if (bands.size() > 6) bands.resize(6);
      for (const auto& [longest, shift, top] : bands) {
        const int bottom = top + longest - 1 + shift;
        Drawn scrolled{"\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r" + Csi(shift, 'S') + "\x1b[r",
                       Pen{1, 1, pen_.attribute}};
        Rows moved = have;
        for (int row = top; row <= bottom - shift; ++row) moved[row - 1] = have[row - 1 + shift];
        for (int row = bottom - shift + 1; row <= bottom; ++row) {
          for (int column = 1; column <= kScreenColumns; ++column) {
            Cell cell{' ', static_cast<std::uint8_t>(pen_.attribute & 0x7F)};
            if (!erasing_ || pen_.attribute < 0) {
              cell = want.At(row, column);
              cell.character = cell.character == ' ' ? 'x' : ' ';
            }
            moved[row - 1][column - 1] = cell;
          }
        }
        Drawn trial = Changes(scrolled, want, moved);
        if (trial.bytes.size() < best.bytes.size()) best = trial;
      }
    }
    out += best.bytes;
    pen_ = best.pen;
    if (cursor.shape != CursorShape::kHidden) {
      std::string move = Move(pen_, cursor.row, cursor.column);
      // Writing the cells up to the cursor may cost less than moving there.
      if (cursor.row == pen_.row && pen_.column > 0 && cursor.column > pen_.column && pen_.attribute >= 0) {
        std::string written;
        bool writable = true;
        for (int column = pen_.column; column < cursor.column && writable; ++column) {
          const Cell& cell = want.At(cursor.row, column);
          writable = cell.attribute == pen_.attribute || IsBlankOn(cell, Background(static_cast<std::uint8_t>(pen_.attribute)));
          AppendGlyph(written, cell.character, true);
        }
        if (writable && written.size() < move.size()) move = written;
      }
      out += move;
      pen_.row = cursor.row;
      pen_.column = cursor.column;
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
    shown_ = want;
    return out;
  }

 private:
  using Row = std::array<Cell, kScreenColumns>;
  using Rows = std::array<Row, kScreenRows>;
  struct Drawn {
    std::string bytes;
    Pen pen;
  };

  // The rows over what the terminal holds, as they stand or erased from the
  // start of any changed row down in each background its blanks have.
  Drawn Changes(const Drawn& start, const Screen& want, const Rows& have) const {
    Drawn best;
    std::vector<Drawn> before;  // the plain drawing before each row
    Drawn plain = start;
    std::vector<bool> changed;
    for (int row = 1; row <= kScreenRows; ++row) {
      before.push_back(plain);
      bool rowChanged = false;
      for (int column = 1; column <= kScreenColumns; ++column) {
        rowChanged = rowChanged || !LooksSame(have[row - 1][column - 1], want.At(row, column));
      }
      changed.push_back(rowChanged);
      plain = DrawRow(plain, row, want, have[row - 1]);
    }
    best = plain;
    if (erasing_) {
      for (int from = 1; from <= kScreenRows; ++from) {
        if (!changed[from - 1] || before[from - 1].bytes.size() >= best.bytes.size()) continue;
        for (int background = 0; background < 8; ++background) {
          bool any = false;
          for (int row = from; row <= kScreenRows && !any; ++row) {
            for (int column = 1; column <= kScreenColumns && !any; ++column) {
              any = IsBlankOn(want.At(row, column), background);
            }
          }
          if (!any) continue;
          Drawn trial = EraseBelow(before[from - 1], from, background, want, have);
          Rows trialHave = have;
          Blank(trialHave, from, background);
          trial = DrawRows(trial, want, trialHave, from, best.bytes.size());
          if (trial.bytes.size() < best.bytes.size()) best = trial;
        }
      }
    }
    return best;
  }

  static void Blank(Rows& have, int from, int background) {
    for (int row = from; row <= kScreenRows; ++row) have[row - 1].fill(Cell{' ', static_cast<std::uint8_t>(background << 4)});
  }

  Drawn EraseBelow(Drawn drawn, int from, int background, const Screen& want, const Rows&) const {
    if (from > 1) {
      drawn.bytes += Move(drawn.pen, from, 1);
      drawn.pen.row = from;
      drawn.pen.column = 1;
    }
    // The attribute set for the erase: the pen's with the background
    // changed, or the commonest blank attribute of that background below.
    int count[256] = {};
    for (int row = from; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell& cell = want.At(row, column);
        if (IsBlankOn(cell, background)) ++count[cell.attribute];
      }
    }
    int commonest = background << 4;
    for (int a = 0; a < 256; ++a) {
      if (count[a] > count[commonest]) commonest = a;
    }
    std::string sgr = Sgr(drawn.pen.attribute, commonest);
    int attribute = commonest;
    if (drawn.pen.attribute >= 0) {
      const int kept = (drawn.pen.attribute & 0x8F) | (background << 4);
      const std::string keptSgr = Sgr(drawn.pen.attribute, kept);
      if (keptSgr.size() < sgr.size()) {
        sgr = keptSgr;
        attribute = kept;
      }
    }
    drawn.bytes += sgr;
    drawn.pen.attribute = attribute;
    drawn.bytes += from > 1 ? "\x1b[J" : "\x1b[2J";
    return drawn;
  }

  Drawn DrawRows(Drawn drawn, const Screen& want, Rows& have, int from, std::size_t budget) const {
    for (int row = from; row <= kScreenRows && drawn.bytes.size() < budget; ++row) {
      drawn = DrawRow(drawn, row, want, have[row - 1]);
    }
    return drawn;
  }

  // The exact search of one row (see the class comment). States: the column
  // the cursor stands at with every cell before it right (81: past the last
  // column, its place not known), the attribute set, and the background of an
  // erase to the end of the row made so far (0: none, 1 + background).
  Drawn DrawRow(const Drawn& entry, int row, const Screen& want, const Row& haveRow) const {
    constexpr int kPast = kScreenColumns + 1;
    constexpr std::size_t kInfinite = std::string::npos;
    auto wanted = [&](int column) { return want.At(row, column); };
    auto right = [&](int column, int erased) {
      const Cell held = erased ? Cell{' ', static_cast<std::uint8_t>((erased - 1) << 4)} : haveRow[column - 1];
      return LooksSame(held, wanted(column));
    };
    auto nextNeeded = [&](int column, int erased) {
      for (int c = column; c <= kScreenColumns; ++c) {
        if (!right(c, erased)) return c;
      }
      return 0;
    };
    const int first = nextNeeded(1, 0);
    if (first == 0) return entry;

    // The attributes worth holding: the pen's, the row's, and each of those
    // on the background of each blank of the row.
    std::vector<int> attributes{entry.pen.attribute};
    auto addAttribute = [&](int a) {
      if (std::find(attributes.begin(), attributes.end(), a) == attributes.end()) attributes.push_back(a);
    };
    for (int column = 1; column <= kScreenColumns; ++column) addAttribute(wanted(column).attribute);
    if (erasing_) {
      std::vector<int> backgrounds;
      for (int column = 1; column <= kScreenColumns; ++column) {
        if (wanted(column).character == ' ') backgrounds.push_back(Background(wanted(column).attribute));
      }
      const std::vector<int> base = attributes;
      for (int a : base) {
        for (int b : backgrounds) addAttribute(((a < 0 ? 7 : a) & 0x8F) | (b << 4));
      }
    }
    const int attributeCount = static_cast<int>(attributes.size());
    auto index = [&](int a) {
      return static_cast<int>(std::find(attributes.begin(), attributes.end(), a) - attributes.begin());
    };
    struct State {
      std::size_t cost = kInfinite;
      int from = -1;  // the state it came from, -1 for the entry
      std::string piece;
    };
    const int erasedCount = erasing_ ? 9 : 1;
    auto id = [&](int column, int a, int erased) { return (column * attributeCount + a) * erasedCount + erased; };
    std::vector<State> states(static_cast<std::size_t>((kPast + 1) * attributeCount * erasedCount));
    auto reach = [&](int to, std::size_t cost, int from, std::string piece) {
      State& state = states[static_cast<std::size_t>(to)];
      if (cost < state.cost) state = State{cost, from, std::move(piece)};
    };
    auto penAt = [&](int column, int a) {
      return Pen{row, column == kPast ? 0 : column, attributes[static_cast<std::size_t>(a)]};
    };
    {
      std::string move = Move(entry.pen, row, first);
      const std::size_t cost = move.size();
      reach(id(first, 0, 0), cost, -1, std::move(move));
    }
    // The best way to end the row: a state, the bytes after it and where
    // the pen is then.
    std::size_t bestCost = kInfinite;
    int bestState = -1;
    std::string bestTail;
    Pen bestPen;
    auto end = [&](int here, std::size_t cost, std::string tail, Pen pen) {
      if (cost + tail.size() < bestCost) {
        bestCost = cost + tail.size();
        bestState = here;
        bestTail = std::move(tail);
        bestPen = pen;
      }
    };
    for (int column = 1; column <= kPast; ++column) {
      for (int erased = 0; erased < erasedCount; ++erased) {
        for (int a = 0; a < attributeCount; ++a) {
          const int here = id(column, a, erased);
          const std::size_t cost = states[static_cast<std::size_t>(here)].cost;
          if (cost == kInfinite) continue;
          const int pen = attributes[static_cast<std::size_t>(a)];
          const int needed = column <= kScreenColumns ? nextNeeded(column, erased) : 0;
          if (needed == 0) {
            end(here, cost, "", penAt(column, a));
            continue;
          }
          if (needed > column) {
            std::string move = Move(penAt(column, a), row, needed);
            const std::size_t moved = cost + move.size();
            reach(id(needed, a, erased), moved, here, std::move(move));
          }
          const Cell& cell = wanted(column);
          // Write the cell: in its own attribute, or a blank in the pen's.
          {
            std::string glyph;
            AppendGlyph(glyph, cell.character, true);
            const int next = column == kScreenColumns ? kPast : column + 1;
            std::string piece = Sgr(pen, cell.attribute) + glyph;
            reach(id(next, index(cell.attribute), erased), cost + piece.size(), here, piece);
            if (pen >= 0 && IsBlankOn(cell, Background(static_cast<std::uint8_t>(pen)))) {
              reach(id(next, a, erased), cost + glyph.size(), here, glyph);
            }
          }
          if (!erasing_ || cell.character != ' ') continue;
          const int background = Background(cell.attribute);
          int runEnd = column;
          while (runEnd <= kScreenColumns && IsBlankOn(wanted(runEnd), background)) ++runEnd;
          for (int b = 0; b < attributeCount; ++b) {
            const int set = attributes[static_cast<std::size_t>(b)];
            if (set < 0 || Background(static_cast<std::uint8_t>(set)) != background) continue;
            const std::string sgr = Sgr(pen, set);
            // ECH over the run of blanks; the cursor stays.
            const int after = runEnd <= kScreenColumns ? nextNeeded(runEnd, erased) : 0;
            std::string piece = sgr + Csi(runEnd - column, 'X');
            if (after == 0) {
              end(here, cost, piece, Pen{row, column, set});
            } else {
              piece += Move(Pen{row, column, set}, row, after);
              reach(id(after, b, erased), cost + piece.size(), here, piece);
            }
            // EL: the rest of the row erased.
            if (erased == 0) {
              const int nowErased = 1 + background;
              const int next = nextNeeded(column, nowErased);
              std::string el = sgr + "\x1b[K";
              if (next == 0) {
                end(here, cost, el, Pen{row, column, set});
              } else {
                el += Move(Pen{row, column, set}, row, next);
                reach(id(next, b, nowErased), cost + el.size(), here, el);
              }
            }
          }
        }
      }
    }
    if (bestState < 0) Die("a row found no drawing");
    std::vector<const std::string*> pieces;
    for (int at = bestState; at >= 0; at = states[static_cast<std::size_t>(at)].from) {
      pieces.push_back(&states[static_cast<std::size_t>(at)].piece);
    }
    Drawn drawn = entry;
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) drawn.bytes += **it;
    drawn.bytes += bestTail;
    drawn.pen = bestPen;
    return drawn;
  }

  bool erasing_;
  std::optional<Screen> shown_;
  Pen pen_;
  int visible_ = -1;
  int shape_ = -1;
};

// ---------------------------------------------------------------- ncurses

// ncurses on the slave side of a pseudo-terminal of 80 x 25; what it sends is
// read from the master side.
class CursesReplay {
 public:
  // kindToBlanks: each blank given the colours of the cell before it (its
  // foreground and blink are never seen), so that ncurses sends no colour
  // for it; otherwise the cells as the editor has them.
  explicit CursesReplay(bool kindToBlanks) : kindToBlanks_(kindToBlanks) {
    winsize size{};
    size.ws_row = kScreenRows;
    size.ws_col = kScreenColumns;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) Die("openpty failed");
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    out_ = fdopen(dup(slave_), "w");
    in_ = fdopen(dup(slave_), "r");
    screen_ = newterm("xterm-256color", out_, in_);
    if (screen_ == nullptr) Die("ncurses knows no xterm-256color");
    set_term(screen_);
    raw();
    noecho();
    start_color();
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        init_pair(static_cast<short>(Pair(foreground, background)), static_cast<short>(Colour(foreground)),
                  static_cast<short>(Colour(background)));
      }
    }
  }
  ~CursesReplay() {
    endwin();
    delscreen(screen_);
    std::fclose(out_);
    std::fclose(in_);
    close(slave_);
    close(master_);
  }

  std::string Frame(const Screen& screen, const CursorView& cursor) {
    for (int row = 1; row <= kScreenRows; ++row) {
      std::uint8_t before = kStartAttribute;
      for (int column = 1; column <= kScreenColumns; ++column) {
        Cell cell = screen.At(row, column);
        // A blank's foreground and blink are never seen: ncurses is given
        // each blank in the colours of the cell before it where the
        // background is the same, so that it sends no colour for it.
        if (kindToBlanks_ && cell.character == ' ' && Background(before) == Background(cell.attribute)) {
          cell.attribute = before;
        }
        before = cell.attribute;
        cchar_t shown;
        const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437Glyph(cell.character)), 0};
        const attr_t attributes = (cell.attribute & 0x80) ? A_BLINK : A_NORMAL;
        setcchar(&shown, glyph, attributes, static_cast<short>(Pair(cell.attribute & 15, Background(cell.attribute))),
                 nullptr);
        mvwadd_wch(stdscr, row - 1, column - 1, &shown);
      }
    }
    if (cursor.shape == CursorShape::kHidden) {
      curs_set(0);
    } else {
      curs_set(1);
      wmove(stdscr, cursor.row - 1, cursor.column - 1);
    }
    wrefresh(stdscr);
    std::fflush(out_);
    return Drain();
  }

 private:
  static int Colour(int pc) { return kAnsi[pc & 7] + (pc >= 8 ? 8 : 0); }
  static int Pair(int foreground, int background) { return 1 + background * 16 + foreground; }

  std::string Drain() {
    std::string bytes;
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
    return bytes;
  }

  bool kindToBlanks_;
  int master_ = -1;
  int slave_ = -1;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  SCREEN* screen_ = nullptr;
};

// ---------------------------------------------------------------- checks

// Whether the emulator shows the frame: every cell's character and
// background, and the foreground and blink of every cell but a blank; the
// cursor's place and whether it shows.
bool Shows(const VtermScreen& vt, const Screen& screen, const CursorView& cursor, std::string& why) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      const VtermCell shown = vt.CellAt(row, column);
      const bool blank = cell.character == ' ';
      const bool same = shown.character == Cp437Glyph(cell.character) &&
                        shown.background == Background(cell.attribute) &&
                        (blank || (shown.foreground == (cell.attribute & 15) && shown.blink == ((cell.attribute & 0x80) != 0)));
      if (!same) {
        why = "cell " + std::to_string(row) + "," + std::to_string(column);
        return false;
      }
    }
  }
  if ((cursor.shape != CursorShape::kHidden) != vt.CursorVisible()) {
    why = "cursor shown or hidden";
    return false;
  }
  if (cursor.shape != CursorShape::kHidden && (vt.CursorRow() != cursor.row || vt.CursorColumn() != cursor.column)) {
    why = "cursor at " + std::to_string(vt.CursorRow()) + "," + std::to_string(vt.CursorColumn());
    return false;
  }
  return true;
}

struct Stream {
  const char* name;
  VtermScreen vt;
  std::array<std::size_t, kPhaseCount> bytes{};
  std::size_t total = 0;

  explicit Stream(const char* n) : name(n), vt(kScreenRows, kScreenColumns, true) {}
  std::vector<std::string> frames;
  void Take(const std::string& frame, const RecordingDevice::Frame& shown, std::size_t number) {
    frames.push_back(frame);
    bytes[shown.phase] += frame.size();
    total += frame.size();
    vt.Feed(frame);
    std::string why;
    if (!Shows(vt, shown.screen, shown.cursor, why)) {
      Die(std::string(name) + ": frame " + std::to_string(number) + " is not shown right (" + why + ")");
    }
  }
};

}  // namespace
}  // namespace zolma

int main(int argc, char** argv) {
  using namespace zolma;
  std::setlocale(LC_ALL, "C.UTF-8");
  const std::vector<ScriptKey> script = Script();
  if (argc == 2 && std::string(argv[1]) == "--keys") {
    // The keys for the pseudo-terminal run of the same session.
    for (const ScriptKey& key : script) std::fputs(key.key == '\r' ? "\\r" : std::string(1, key.key).c_str(), stdout);
    std::fputs("\n", stdout);
    return 0;
  }
  RecordingDevice device(script);
  TextConsole console(device);
  DoorEditor editor(console);
  editor.Run();
  console.Show();  // as the program's host does at its end
  if (device.KeysLeft() != 0) Die("the editor ended before the script did");

  Stream ours("ours"), curses("ncurses"), cursesAsShown("ncurses as shown"), bound("bound"),
      boundErasing("bound with erasing");
  FrameRenderer renderer(TerminalLook{Charset::kUtf8, true, true});
  BoundEncoder plainEncoder(false), erasingEncoder(true);
  CursesReplay replay(true);
  std::array<int, kPhaseCount> frames{};
  std::array<int, kPhaseCount> keys{};
  for (const ScriptKey& key : script) ++keys[key.phase];
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < device.frames.size(); ++i) {
    const auto& frame = device.frames[i];
    ++frames[frame.phase];
    const std::string prefix = i == 0 ? FrameRenderer::StartBytes() : std::string();
    ours.Take(prefix + renderer.Render(frame.screen, frame.cursor), frame, i);
    curses.Take(replay.Frame(frame.screen, frame.cursor), frame, i);
    bound.Take(prefix + plainEncoder.Frame(frame.screen, frame.cursor), frame, i);
    boundErasing.Take(prefix + erasingEncoder.Frame(frame.screen, frame.cursor), frame, i);
  }
  // SCREEN_SESSION_DUMP=FOLDER writes each stream's frames there, one file a
  // frame, to look at.
  if (const char* dump = std::getenv("SCREEN_SESSION_DUMP")) {
    for (const Stream* stream : {&ours, &curses, &bound, &boundErasing}) {
      for (std::size_t i = 0; i < stream->frames.size(); ++i) {
        std::string name = std::string(dump) + "/" + stream->name + "." + std::to_string(i);
        for (char& c : name) c = c == ' ' ? '_' : c;
        if (FILE* file = std::fopen(name.c_str(), "wb")) {
          std::fwrite(stream->frames[i].data(), 1, stream->frames[i].size(), file);
          std::fclose(file);
        }
      }
    }
  }
  // ncurses once more with the cells as the editor has them (one terminal
  // screen at a time: ncurses draws on one).
  {
    CursesReplay asShown(false);
    for (std::size_t i = 0; i < device.frames.size(); ++i) {
      cursesAsShown.Take(asShown.Frame(device.frames[i].screen, device.frames[i].cursor), device.frames[i], i);
    }
  }
  std::printf("ncurses_as_shown %zu\n", cursesAsShown.total);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("phase frames keys ours ncurses bound bound_erasing\n");
  for (int phase = 0; phase < kPhaseCount; ++phase) {
    std::printf("%s %d %d %zu %zu %zu %zu\n", kPhaseNames[phase], frames[phase], keys[phase], ours.bytes[phase],
                curses.bytes[phase], bound.bytes[phase], boundErasing.bytes[phase]);
  }
  std::printf("session %zu %zu %zu %zu %zu %zu\n", device.frames.size(), script.size(), ours.total, curses.total,
              bound.total, boundErasing.total);
  // What the terminal gets from the program: the frames and the restore.
  std::printf("ours_with_restore %zu\n", ours.total + renderer.RestoreBytes().size());
  std::fprintf(stderr, "screen_session: %zu frames replayed and checked in %.2f s\n", device.frames.size(), seconds);
  return 0;
}
