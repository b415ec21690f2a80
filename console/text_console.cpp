#include "console/text_console.hpp"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>

#include "text/text_rules.hpp"

namespace zolma {
namespace {

constexpr std::uint8_t kBlank = ' ';
constexpr std::string_view kQuestionMark = "? ";
constexpr std::string_view kRedoText = "Redo from start";
constexpr std::string_view kOverflowText = "Overflow";
constexpr std::string_view kBreakText = "*Break*";
constexpr int kLastColumn = kScreenColumns;
// Column 81 is where the cursor stands after a character in column 80. The new line waits for the
// next character, so a text that just fills a row does not scroll.
constexpr int kPendingWrapColumn = kScreenColumns + 1;
constexpr int kScreenCells = kScreenRows * kScreenColumns;
constexpr int kTabWidth = 8;

// One horizontal retrace of a VGA-class display; the terminal has none, so
// the delay is kept in real time.
constexpr std::chrono::microseconds kRetracePeriod{32};
constexpr int kRetracesPerCount = 25;

// Half way between the largest float and the next power of two: from here on
// a value rounds to infinity in single precision.
constexpr double kSingleOverflow = 0x1.ffffffp+127;

// The direct cell operations address the screen as one run of cells, as the
// display memory was; a cell beyond either end of the screen is not written.
Cell* LinearCell(Screen& screen, int row, int column, int offset) {
  // Row 1, column 80, offset 1 gives index 80, which is row 2, column 1: a run past the right edge
  // goes on in the next row.
  const long index = (static_cast<long>(row) - 1) * kScreenColumns + (column - 1) + offset;
  if (index < 0 || index >= kScreenCells) return nullptr;
  return &screen.At(static_cast<int>(index / kScreenColumns) + 1,
                    static_cast<int>(index % kScreenColumns) + 1);
}

// ASCII letters and digits only, so an accented CP437 letter separates words.
bool IsWordCharacter(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool OnlyBlanks(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// The line editor's line, apart from how it is drawn.
struct EditLine {
  std::string text;
  std::size_t position = 0;  // 0-based; text.size() at the end
  bool insert = false;
};

// kEdited also stands for keys that change nothing; kEnter and kBreak end the entry.
enum class KeyEffect { kEdited, kEnter, kBreak, kBeep };

KeyEffect TypeCharacter(EditLine& line, std::uint8_t c) {
  // Insert mode lengthens the line anywhere, overwriting only at its end. A full line can
  // therefore still be overwritten.
  const bool lengthens = line.insert || line.position == line.text.size();
  if (lengthens && line.text.size() >= static_cast<std::size_t>(kLineEditorLimit)) {
    return KeyEffect::kBeep;
  }
  if (line.insert) {
    line.text.insert(line.position, 1, static_cast<char>(c));
  } else if (line.position < line.text.size()) {
    line.text[line.position] = static_cast<char>(c);
  } else {
    line.text.push_back(static_cast<char>(c));
  }
  ++line.position;
  return KeyEffect::kEdited;
}

KeyEffect TypeTab(EditLine& line) {
  // Typed on a copy, so that a beep half way leaves the real line untouched.
  EditLine typed = line;
  // Up to the next multiple of 8, counted from the start of the line and not of the screen:
  // position 3 gives 5 blanks, position 8 gives 8. Without insert mode they overwrite what is
  // there.
  const std::size_t blanks = kTabWidth - line.position % kTabWidth;
  for (std::size_t i = 0; i < blanks; ++i) {
    // The whole key is dropped when the line would outgrow the limit.
    if (TypeCharacter(typed, kBlank) == KeyEffect::kBeep) return KeyEffect::kBeep;
  }
  line = typed;
  return KeyEffect::kEdited;
}

// Skips separators to the left, then the word before them: in "ab cd" position 5 goes to 3, and 3
// goes to 0.
std::size_t PreviousWordStart(const EditLine& line) {
  std::size_t p = line.position;
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(line.text[i]); };
  while (p > 0 && !IsWordCharacter(at(p - 1))) --p;
  while (p > 0 && IsWordCharacter(at(p - 1))) --p;
  return p;
}

// Leaves the current word, then the separators after it: in "ab cd" position 0 goes to 3. From the
// last word it reaches text.size(), which is a valid position.
std::size_t NextWordStart(const EditLine& line) {
  std::size_t p = line.position;
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(line.text[i]); };
  while (p < line.text.size() && IsWordCharacter(at(p))) ++p;
  while (p < line.text.size() && !IsWordCharacter(at(p))) ++p;
  return p;
}

constexpr int kCtrlB = 2, kCtrlC = 3, kCtrlE = 5, kCtrlF = 6, kCtrlG = 7, kCtrlJ = 10,
              kCtrlK = 11, kCtrlL = 12, kCtrlN = 14, kCtrlR = 18, kCtrlU = 21,
              kCtrlBackslash = 28, kCtrlRightBracket = 29;

// Changes the line alone; drawing and beeping are left to ReadLine. Cursor movements, Enter and
// the clearing keys end insert mode, while Backspace, Delete, Tab and typed characters keep it.
// Each path leaves position between 0 and text.size(), which the erase calls rely on.
KeyEffect ApplyKey(EditLine& line, Key key) {
  switch (key.code) {
    case kEnterKey.code:
      line.insert = false;
      return KeyEffect::kEnter;
    case kCtrlC:
    case Key::kCtrlBreak:
      return KeyEffect::kBreak;
    case kBackspaceKey.code:
      if (line.position > 0) {
        line.text.erase(--line.position, 1);
      } else if (!line.text.empty()) {
        // At the start of the line Backspace takes the character under the cursor, as Delete does.
        line.text.erase(0, 1);
      }
      return KeyEffect::kEdited;
    case Key::kDelete:
      if (line.position < line.text.size()) line.text.erase(line.position, 1);
      return KeyEffect::kEdited;
    case Key::kLeft:
    case kCtrlRightBracket:
      line.insert = false;
      if (line.position > 0) --line.position;
      return KeyEffect::kEdited;
    case Key::kRight:
    case kCtrlBackslash:
      if (line.position == line.text.size() &&
          line.text.size() >= static_cast<std::size_t>(kLineEditorLimit)) {
        return KeyEffect::kBeep;  // dropped whole: insert mode stays as it was
      }
      line.insert = false;
      // Right at the end of the line types a blank, so the line grows by one.
      if (line.position == line.text.size()) return TypeCharacter(line, kBlank);
      ++line.position;
      return KeyEffect::kEdited;
    case Key::kHome:
    case kCtrlK:
      line.insert = false;
      line.position = 0;
      return KeyEffect::kEdited;
    case Key::kEnd:
    case kCtrlN:
      line.insert = false;
      line.position = line.text.size();
      return KeyEffect::kEdited;
    case Key::kCtrlLeft:
    case kCtrlB:
      line.insert = false;
      line.position = PreviousWordStart(line);
      return KeyEffect::kEdited;
    case Key::kCtrlRight:
    case kCtrlF:
      line.insert = false;
      line.position = NextWordStart(line);
      return KeyEffect::kEdited;
    case Key::kCtrlEnd:
    case kCtrlE:
      line.insert = false;
      line.text.erase(line.position);
      return KeyEffect::kEdited;
    case kEscKey.code:
    case kCtrlU:
      line.insert = false;
      line.text.clear();
      line.position = 0;
      return KeyEffect::kEdited;
    case Key::kInsert:
    case kCtrlR:
      line.insert = !line.insert;
      return KeyEffect::kEdited;
    case kTabKey.code:
      return TypeTab(line);
    case Key::kUp:
    case Key::kDown:
    case Key::kCtrlHome:
    case kCtrlG:
    case kCtrlL:
      return KeyEffect::kBeep;
    case kCtrlJ:
      return KeyEffect::kEdited;
    default:
      break;
  }
  if (key.code >= Key::kAltA && key.code <= Key::kAltZ) return KeyEffect::kBeep;
  // Control bytes that the table does not name (Ctrl+T among them) and the
  // function keys do nothing: a control byte in an answer would end up in
  // the catalogue.
  if (key.code >= kBlank && key.code <= 0xFF) {
    return TypeCharacter(line, static_cast<std::uint8_t>(key.code));
  }
  return KeyEffect::kEdited;
}

// The item of an InputField answer; nullopt when the answer is rejected.
std::optional<std::string> FieldItem(std::string_view line) {
  // A line of blanks gives npos, which min turns into the line's length; the item is then empty
  // and accepted.
  const std::size_t start = std::min(line.find_first_not_of(" \t"), line.size());
  if (start < line.size() && line[start] == '"') {
    const std::size_t close = line.find('"', start + 1);
    // Without a closing quote the rest of the line is the item, trailing blanks included.
    if (close == std::string_view::npos) return std::string(line.substr(start + 1));
    if (!OnlyBlanks(line.substr(close + 1))) return std::nullopt;
    return std::string(line.substr(start + 1, close - start - 1));
  }
  const std::size_t comma = line.find(',', start);
  // A comma counts only outside quotes: a, b is rejected, but "a, b" in quotes is one item.
  if (comma != std::string_view::npos) return std::nullopt;
  return TrimRight(line.substr(start));
}

enum class NumberAnswer { kAccepted, kRejected, kOverflow };

NumberAnswer NumberItem(std::string_view line, float& value) {
  // An empty answer counts as zero and never reaches the scanner.
  if (OnlyBlanks(line)) {
    value = 0;
    return NumberAnswer::kAccepted;
  }
  const NumberScan scan = ScanNumber(line);
  if (!scan.found || !OnlyBlanks(line.substr(scan.end))) return NumberAnswer::kRejected;
  // Tested on the double, before the cast to float could lose the overflow.
  if (std::fabs(scan.value) >= kSingleOverflow) return NumberAnswer::kOverflow;
  value = static_cast<float>(scan.value);
  return NumberAnswer::kAccepted;
}

}  // namespace

TextConsole::TextConsole(ConsoleDevice& device) : device_(device), drawsCursorOutput_(device.ShowsScreen()) {}

// Cursor output.

void TextConsole::ClearScreen() {
  if (drawsCursorOutput_) {
    std::fill(&screen_.At(1, 1), &screen_.At(kScreenRows, kScreenColumns) + 1, Cell{kBlank, attribute_});
  }
  row_ = 1;
  column_ = 1;
}

// Nothing is clamped here: output indexes the screen with these values, so the caller keeps them
// within it.
void TextConsole::Locate(int row, int column) {
  row_ = row;
  column_ = column;
}

void TextConsole::LocateColumn(int column) { column_ = column; }

void TextConsole::SetColor(int foreground, int background) {
  // A foreground of 16 or more sets the blink bit, and the background keeps three bits:
  // SetColor(31, 1) gives 0x80 | 0x10 | 0x0F, which is 0x9F.
  attribute_ = static_cast<std::uint8_t>((foreground >= 16 ? 0x80 : 0) | ((background & 7) << 4) |
                                         (foreground & 15));
}

void TextConsole::PutInline(std::string_view text) {
  if (text.empty()) return;
  const auto columnsLeft = static_cast<std::size_t>(kPendingWrapColumn - column_);
  if (column_ != 1 && text.size() > columnsLeft) Newline();
  PutText(text);
}

void TextConsole::PrintInline(std::string_view text) {
  PutInline(text);
  FlushEcho();
}

// The line and its end go to the device in one piece. A device that never
// shows the screen takes a line that fits its row as it is, not copied into
// the echo first: a long run prints thousands.
void TextConsole::PrintText(std::string_view text) {
  if (!drawsCursorOutput_ && echoing_ && echo_.empty() && column_ == 1 &&
      text.size() <= static_cast<std::size_t>(kScreenColumns)) {
    device_.CursorLine(text);
    NextRow();
    return;
  }
  PutInline(text);
  Newline();
  FlushEcho();
}

bool TextConsole::PutCharacter(std::uint8_t character) {
  const bool scrolled = column_ >= kPendingWrapColumn && Newline();
  if (drawsCursorOutput_) screen_.At(row_, column_) = Cell{character, attribute_};
  ++column_;
  if (echoing_) echo_.push_back(static_cast<char>(character));
  return scrolled;
}

void TextConsole::PutText(std::string_view text) {
  // As PutCharacter one by one, a row's worth at a time.
  while (!text.empty()) {
    if (column_ >= kPendingWrapColumn) Newline();
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(kPendingWrapColumn - column_));
    if (drawsCursorOutput_) {
      Cell* cells = &screen_.At(row_, column_);
      for (std::size_t i = 0; i < count; ++i) cells[i] = Cell{static_cast<std::uint8_t>(text[i]), attribute_};
    }
    if (echoing_) echo_.append(text.substr(0, count));
    column_ += static_cast<int>(count);
    text.remove_prefix(count);
  }
}

bool TextConsole::Newline() {
  if (echoing_) echo_.push_back('\n');
  return NextRow();
}

bool TextConsole::NextRow() {
  column_ = 1;
  if (row_ < kTextAreaBottom) {
    ++row_;
    return false;
  }
  ScrollTextArea();
  row_ = kTextAreaBottom;
  return true;
}

void TextConsole::ScrollTextArea() {
  if (!drawsCursorOutput_) return;
  // The rows lie one after the other: the area moves up in one copy.
  std::copy(&screen_.At(2, 1), &screen_.At(kTextAreaBottom, 1) + kScreenColumns, &screen_.At(1, 1));
  for (int column = 1; column <= kScreenColumns; ++column) {
    screen_.At(kTextAreaBottom, column) = Cell{kBlank, attribute_};
  }
}

void TextConsole::FlushEcho() {
  if (echo_.empty()) return;
  device_.CursorText(echo_);
  echo_.clear();
}

// Showing.

void TextConsole::ShowFrame(const CursorView& cursor) {
  FlushEcho();
  // A frame equal to the last one shown is not sent again. The echo has already gone out by then,
  // so it is not held back.
  if (shownScreen_ && *shownScreen_ == screen_ && shownCursor_ == cursor) return;
  device_.Show(screen_, cursor);
  shownScreen_ = screen_;
  shownCursor_ = cursor;
}

void TextConsole::ShowHidden() {
  ShowFrame(CursorView{row_, std::min(column_, kLastColumn), CursorShape::kHidden});
}

void TextConsole::Show() { ShowHidden(); }

void TextConsole::ShowProgress() {
  // The work can be stopped here as the line editor stops: "*Break*".
  if (device_.BreakTyped()) Break();
  const CursorView cursor{row_, std::min(column_, kLastColumn), CursorShape::kHidden};
  if (device_.ShowProgress(screen_, cursor)) {
    FlushEcho();
    shownScreen_ = screen_;
    shownCursor_ = cursor;
  }
}

void TextConsole::Break() {
  PutText(kBreakText);
  Newline();
  ShowHidden();
  // Break does not return; ReadLine and WaitKey count on that.
  throw BreakRequested();
}

// Keyboard operations.

std::string TextConsole::InputField(std::string_view prompt) {
  for (;;) {
    const std::string line = AskLine(prompt, true);
    if (std::optional<std::string> item = FieldItem(line)) return *item;
    RejectAnswer(false);
  }
}

float TextConsole::InputNumber(std::string_view prompt) {
  for (;;) {
    const std::string line = AskLine(prompt, true);
    float value = 0;
    const NumberAnswer answer = NumberItem(line, value);
    if (answer == NumberAnswer::kAccepted) return value;
    RejectAnswer(answer == NumberAnswer::kOverflow);
  }
}

std::string TextConsole::InputLine(std::string_view prompt) { return AskLine(prompt, false); }

void TextConsole::WaitKey() {
  ShowHidden();
  // No key means the end of input, which is treated as a break.
  if (!device_.ReadKey()) Break();
}

void TextConsole::WaitKeyOrBreak() {
  ShowHidden();
  const std::optional<Key> key = device_.ReadKey();
  if (!key || key->code == Key::Ctrl('c').code || key->code == Key::kCtrlBreak) Break();
}

std::string TextConsole::AskLine(std::string_view prompt, bool questionMark) {
  PutText(prompt);
  if (questionMark) PutText(kQuestionMark);
  const std::string line = ReadLine();
  Newline();
  FlushEcho();
  return line;
}

void TextConsole::RejectAnswer(bool overflow) {
  // AskLine has already ended the answer's row, so the first Newline leaves an empty row in either
  // case; "Overflow" then gets a row of its own above the redo text.
  if (overflow) {
    Newline();
    PutText(kOverflowText);
  }
  Newline();
  PutText(kRedoText);
  Newline();
  FlushEcho();
}

// The line editor.

std::string TextConsole::ReadLine() {
  FlushEcho();
  EditLine line;
  insertMode_ = false;
  lineStart_ = Place{row_, column_};
  linePlaces_.clear();
  for (;;) {
    // Keys already waiting (a paste, keys typed ahead) are worked through
    // first and the screen is shown once after them: a frame for every key
    // of a long paste would cost far more than the keys.
    if (!device_.KeyWaiting()) ShowFrame(EditCursor(line.position));
    const std::optional<Key> key = device_.ReadKey();
    const KeyEffect effect = key ? ApplyKey(line, *key) : KeyEffect::kBreak;
    insertMode_ = line.insert;
    DrawLine(line.text);
    if (effect == KeyEffect::kBeep) device_.Beep();
    if (effect == KeyEffect::kEnter || effect == KeyEffect::kBreak) {
      const Place end = LineEnd();
      row_ = end.row;
      column_ = end.column;
      EchoLine(line.text);
      if (effect == KeyEffect::kBreak) Break();
      return line.text;
    }
  }
}

// The line is drawn as cursor output from where entry began; characters it
// already covers are rewritten in place, so that redrawing never scrolls again.
void TextConsole::DrawLine(const std::string& text) {
  const std::size_t kept = std::min(text.size(), linePlaces_.size());
  for (std::size_t i = 0; i < kept; ++i) {
    const Place place = linePlaces_[i];
    // Scrolling can push the start of a long line off the top; its places then have a row below 1
    // and no cell to draw in.
    if (place.row >= 1) {
      screen_.At(place.row, place.column) =
          Cell{static_cast<std::uint8_t>(text[i]), attribute_};
    }
  }
  // Cells behind a line that became shorter are blanked before their places are forgotten.
  for (std::size_t i = text.size(); i < linePlaces_.size(); ++i) {
    const Place place = linePlaces_[i];
    if (place.row >= 1) screen_.At(place.row, place.column) = Cell{kBlank, attribute_};
  }
  if (text.size() < linePlaces_.size()) linePlaces_.resize(text.size());

  const Place end = LineEnd();
  row_ = end.row;
  column_ = end.column;
  // Off while characters are added, because both PutCharacter and the Newline it may call write to
  // the echo.
  echoing_ = false;
  for (std::size_t i = linePlaces_.size(); i < text.size(); ++i) {
    if (PutCharacter(static_cast<std::uint8_t>(text[i]))) {
      // Row 25 is not part of the text area and stays where it is.
      for (Place& place : linePlaces_) {
        if (place.row <= kTextAreaBottom) --place.row;
      }
      // The start moves along too, or a line emptied after a scroll would begin again one row too
      // low.
      if (lineStart_.row <= kTextAreaBottom) --lineStart_.row;
    }
    // PutCharacter has already stepped on, so the character's cell is one column back.
    linePlaces_.push_back(Place{row_, column_ - 1});
  }
  echoing_ = true;
}

TextConsole::Place TextConsole::LineEnd() const {
  if (linePlaces_.empty()) return lineStart_;
  const Place last = linePlaces_.back();
  // May be column 81, which makes the next character wrap.
  return Place{last.row, last.column + 1};
}

CursorView TextConsole::EditCursor(std::size_t position) const {
  const Place place = position < linePlaces_.size() ? linePlaces_[position] : LineEnd();
  // Behind a character in column 80 the cursor waits on that column until
  // the next character wraps.
  return CursorView{place.row, std::min(place.column, kLastColumn),
                    insertMode_ ? CursorShape::kHalfBlock : CursorShape::kUnderline};
}

void TextConsole::EchoLine(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Puts back the line ends of wrapped rows. With entry starting in column 79, the first two
    // characters fill 79 and 80, and the third gets a line end before it.
    const int columnBefore = i == 0 ? lineStart_.column - 1 : linePlaces_[i - 1].column;
    if (columnBefore >= kLastColumn) echo_.push_back('\n');
    echo_.push_back(text[i]);
  }
}

// Direct cell operations.

void TextConsole::ScrollWindowUp(int top, int left, int bottom, int right, int lines) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, kScreenRows);
  right = std::min(right, kScreenColumns);
  if (bottom < top || right < left) return;

  const std::uint8_t fill = screen_.At(top, left).attribute;
  const int height = bottom - top + 1;
  int shift = ((lines % 256) + 256) % 256;
  if (shift == 0 || shift >= height) shift = height;
  // A row's part at a time: a page of the door list scrolls its window once
  // for every row printed.
  const int width = right - left + 1;
  for (int row = top; row <= bottom; ++row) {
    Cell* const cells = &screen_.At(row, left);
    if (row + shift <= bottom) {
      const Cell* const from = &screen_.At(row + shift, left);
      std::copy(from, from + width, cells);
    } else {
      std::fill(cells, cells + width, Cell{kBlank, fill});
    }
  }
}

void TextConsole::PaintAttribute(int top, int left, int bottom, int right, int attribute,
                                 int videoPage, int writeFlag) {
  // One page only, and a terminal has no retrace to wait for.
  (void)videoPage;
  (void)writeFlag;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      // Characters stay as they are. A column past 80 paints on in the next row, and cells off the
      // screen are skipped.
      if (Cell* cell = LinearCell(screen_, row, column, 0)) {
        cell->attribute = static_cast<std::uint8_t>(attribute);
      }
    }
  }
}

void TextConsole::PrintAt(std::string_view text, int row, int column, int attribute,
                          int videoPage, int writeFlag) {
  (void)videoPage;
  (void)writeFlag;
  // The run of cells from the text's first, cut to the screen at either end;
  // a frame draws whole window rows this way.
  const std::int64_t start = (static_cast<std::int64_t>(row) - 1) * kScreenColumns + (column - 1);
  const std::int64_t from = std::max<std::int64_t>(0, -start);
  const std::int64_t to = std::min<std::int64_t>(static_cast<std::int64_t>(text.size()), kScreenCells - start);
  if (from >= to) return;
  Cell* cells = &screen_.At(1, 1) + start;
  const auto shown = static_cast<std::uint8_t>(attribute);
  for (std::int64_t i = from; i < to; ++i) cells[i] = Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]), shown};
}

int TextConsole::ColorAttribute(int foreground, int background) {
  // Unlike SetColor, this keeps four background bits, so a background of 8 or more also sets bit
  // 7: (14, 9) gives 0x9E, where SetColor stores 0x1E.
  return ((foreground & 16) * 8) | ((background & 15) * 16) | (foreground & 15);
}

void TextConsole::RetraceDelay(int count) {
  if (count <= 0) return;
  // Shown first, so that a window drawn step by step is seen growing.
  ShowHidden();
  // A count of 1 waits 25 * 2 periods of 32 microseconds, 1600 in all.
  device_.Wait(kRetracePeriod * (kRetracesPerCount * (count + 1)));
}

}  // namespace zolma
