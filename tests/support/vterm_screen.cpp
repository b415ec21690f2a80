/*
 * Wraps a libvterm terminal so that tests can ask what a program's output looks like: characters,
 * PC colours, cursor and replies. Bytes enter through Feed; libvterm keeps the cells itself and
 * reports cursor properties, bells and replies through callbacks that store them in the object.
 * Rows and columns count from 1 here and from 0 in libvterm, and the conversion is made in RawCell
 * and the two cursor methods.
 */
#include "vterm_screen.hpp"

#include <vterm.h>

#include <stdexcept>

#include "text/cp437.hpp"

namespace zolma {

// libvterm is a C library and calls plain functions; the user pointer given at registration brings
// them back to their VtermScreen.
struct VtermCallbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<VtermScreen*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE:
        self->cursorVisible_ = value->boolean;
        break;
      case VTERM_PROP_CURSORBLINK:
        self->cursorBlink_ = value->boolean;
        break;
      case VTERM_PROP_CURSORSHAPE:
        self->cursorLook_ = value->number == VTERM_PROP_CURSORSHAPE_UNDERLINE
                                ? VtermScreen::CursorLook::kUnderline
                            : value->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT
                                ? VtermScreen::CursorLook::kBar
                                : VtermScreen::CursorLook::kBlock;
        break;
      default:
        break;
    }
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<VtermScreen*>(user)->bells_;
    return 1;
  }
  static void Output(const char* bytes, std::size_t length, void* user) {
    static_cast<VtermScreen*>(user)->replies_.append(bytes, length);
  }
};

namespace {

// The entries go by position, so SetTermProp and Bell must stay fourth and fifth. libvterm skips
// the null ones.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, VtermCallbacks::SetTermProp, VtermCallbacks::Bell,
    nullptr, nullptr, nullptr,
};

// ANSI colour numbers and PC ones differ in the order of red and blue.
int PcColour(int ansi) {
  // The low three bits pick the colour and bit 3 keeps it bright: ANSI 9, bright red, gives
  // kSwap[1] = 4, and with 8 added the PC's 12.
  static constexpr int kSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kSwap[ansi & 7] | (ansi & 8);
}

}  // namespace

VtermScreen::VtermScreen(int rows, int columns, bool utf8) : rows_(rows), columns_(columns) {
  vterm_ = vterm_new(rows, columns);
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vterm_, utf8 ? 1 : 0);
  // libvterm keeps this pointer, so the object must stay at its address for as long as the
  // terminal lives.
  vterm_output_set_callback(vterm_, VtermCallbacks::Output, this);
  // The screen belongs to vterm_ and is freed along with it, so the destructor frees only the one.
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  // A screen must be reset before its first use. The callbacks are set by then, so they also
  // receive the cursor properties the reset establishes.
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vterm_); }

void VtermScreen::Feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vterm_, bytes.data(), bytes.size());
}

void VtermScreen::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
}

namespace {

VTermScreenCell RawCell(VTermScreen* screen, int row, int column) {
  VTermScreenCell cell{};
  VTermPos pos{row - 1, column - 1};
  vterm_screen_get_cell(screen, pos, &cell);
  return cell;
}

}  // namespace

VtermCell VtermScreen::CellAt(int row, int column) const {
  const VTermScreenCell cell = RawCell(screen_, row, column);
  VtermCell view;
  // A cell never written holds 0 and reads as a space. Only the first code point counts; combining
  // marks after it are left out.
  view.character = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  // A default or direct RGB colour has no palette number, so the view keeps its initial value.
  if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_INDEXED(&cell.fg)) {
    view.foreground = PcColour(cell.fg.indexed.idx);
  }
  if (!VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && VTERM_COLOR_IS_INDEXED(&cell.bg)) {
    view.background = PcColour(cell.bg.indexed.idx);
  }
  view.blink = cell.attrs.blink != 0;
  return view;
}

char32_t VtermScreen::Character(int row, int column) const {
  const VTermScreenCell cell = RawCell(screen_, row, column);
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

std::optional<std::uint8_t> VtermScreen::Cp437(int row, int column) const {
  // Gives no value when the character has no place in CP437.
  return Cp437Byte(Character(row, column));
}

int VtermScreen::Foreground(int row, int column) const {
  const VTermScreenCell cell = RawCell(screen_, row, column);
  // -1 stands for the default colour as well as for an RGB one.
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_INDEXED(&cell.fg)) return -1;
  return PcColour(cell.fg.indexed.idx);
}

int VtermScreen::Background(int row, int column) const {
  const VTermScreenCell cell = RawCell(screen_, row, column);
  if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) || !VTERM_COLOR_IS_INDEXED(&cell.bg)) return -1;
  return PcColour(cell.bg.indexed.idx);
}

bool VtermScreen::Blink(int row, int column) const {
  return RawCell(screen_, row, column).attrs.blink != 0;
}

std::uint8_t VtermScreen::Attribute(int row, int column) const {
  const int foreground = Foreground(row, column);
  const int background = Background(row, column);
  // Builds a PC text attribute: foreground in bits 0 to 3, background in 4 to 6, blink in bit 7.
  // Yellow (14) on blue (1) gives 0x1E, and default colours give 0x07. Since bit 7 means blink, a
  // bright background loses its brightness: 9 becomes 1.
  return static_cast<std::uint8_t>((foreground < 0 ? 7 : foreground) |
                                   ((background < 0 ? 0 : background & 7) << 4) |
                                   (Blink(row, column) ? 0x80 : 0));
}

std::string VtermScreen::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) AppendUtf8(text, Character(row, column));
  return text;
}

std::string VtermScreen::Cp437RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) {
    // Each column gives exactly one byte, '?' where CP437 has none, so the byte at index i belongs
    // to column i + 1.
    text.push_back(static_cast<char>(Cp437(row, column).value_or('?')));
  }
  return text;
}

bool VtermScreen::Contains(std::string_view utf8Text) const {
  for (int row = 1; row <= rows_; ++row) {
    // Rows are searched one at a time, so a text that wraps onto the next row is not found.
    if (RowText(row).find(utf8Text) != std::string::npos) return true;
  }
  return false;
}

std::string VtermScreen::Dump() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) {
    // Trailing spaces go, so the dump does not show whether a row's end was written with spaces or
    // never touched.
    std::string line = RowText(row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line;
    text += '\n';
  }
  return text;
}

int VtermScreen::CursorRow() const {
  VTermPos pos{};
  // The cursor is asked from libvterm's state layer, which holds the position; the cells come from
  // its screen layer.
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row + 1;
}

int VtermScreen::CursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col + 1;
}

}  // namespace zolma
