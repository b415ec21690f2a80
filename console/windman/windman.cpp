/*
 * Draws a bordered box with an optional title and shadow by printing and painting screen cells
 * through a TextConsole. DrawFramedWindow packs style, colours and shadow mode into one Window,
 * then calls Draw once at full size or repeatedly with growing bounds. Draw puts down the whole
 * box, blank inside included, so a larger pass draws over the smaller one before it. The bounds
 * passed in are those of the inside: the frame lies one cell beyond them and the shadow further
 * out.
 */
#include "console/windman/windman.hpp"

#include <algorithm>
#include <string>

namespace zolma {
namespace {

constexpr char kShade = static_cast<char>(0xB0);
// One int carries every shadow mode: 0 draws none, -1 and -2 paint at the left, anything lower
// paints at the right, and a positive value is itself the attribute of shade characters printed at
// the left.
constexpr int kBlackShadow = -1;
constexpr int kGreyShadowLeft = -2;
constexpr int kGreyAttribute = 8;

struct FrameCharacters {
  char topLeft, topRight, bottomLeft, bottomRight, top, bottom, left, right;
};

// An unlisted style gives blanks, not an absent frame: the border cells are still overwritten.
FrameCharacters FrameStyle(int style) {
  const auto c = [](int code) { return static_cast<char>(code); };
  switch (style) {
    case 1: return {c(0xDA), c(0xBF), c(0xC0), c(0xD9), c(0xC4), c(0xC4), c(0xB3), c(0xB3)};
    case 2: return {c(0xC9), c(0xBB), c(0xC8), c(0xBC), c(0xCD), c(0xCD), c(0xBA), c(0xBA)};
    case 3: return {c(0xD6), c(0xB7), c(0xD3), c(0xBD), c(0xC4), c(0xC4), c(0xBA), c(0xBA)};
    case 4: return {c(0xD5), c(0xB8), c(0xD4), c(0xBE), c(0xCD), c(0xCD), c(0xB3), c(0xB3)};
    case 5: return {c(0xDC), c(0xDC), c(0xDF), c(0xDF), c(0xDC), c(0xDF), c(0xDD), c(0xDE)};
    default: return {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  }
}

struct Window {
  TextConsole& console;
  FrameCharacters frame;
  int frameAttribute;
  int titleAttribute;
  int shadow;
  std::string_view title;
  int videoPage;
  int writeFlag;

  void Print(std::string_view text, int row, int column, int attribute) const {
    console.PrintAt(text, row, column, attribute, videoPage, writeFlag);
  }
  void Paint(int top, int left, int bottom, int right, int attribute) const {
    console.PaintAttribute(top, left, bottom, right, attribute, videoPage, writeFlag);
  }

  void Draw(int t, int l, int b, int r) const {
    const int n = r - l + 1;
    // Held at 0 because a negative width would turn into a huge std::size_t count.
    const auto inner = static_cast<std::size_t>(std::max(n, 0));
    std::string topLine = frame.topLeft + std::string(inner, frame.top) + frame.topRight;
    const std::string sideLine = frame.left + std::string(inner, ' ') + frame.right;
    const std::string bottomLine =
        frame.bottomLeft + std::string(inner, frame.bottom) + frame.bottomRight;

    std::string shownTitle;
    // The two brackets need two inner columns. With n = 10 the title keeps at most 8 characters,
    // so the corners stay untouched.
    const bool titled = !title.empty() && n + 2 >= 4;
    if (titled) {
      shownTitle = std::string(title.substr(0, static_cast<std::size_t>(n - 2)));
      const std::string bracketed = "[" + shownTitle + "]";
      topLine.replace(1, bracketed.size(), bracketed);
    }

    Print(topLine, t - 1, l - 1, frameAttribute);
    // Printed after the top line and over it, so that the title takes titleAttribute while its
    // brackets keep the frame's.
    if (titled) Print(shownTitle, t - 1, l + 1, titleAttribute);
    for (int row = t; row <= b; ++row) Print(sideLine, row, l - 1, frameAttribute);
    Print(bottomLine, b + 1, l - 1, frameAttribute);
    DrawShadow(t, l, b, r);
  }

  void DrawShadow(int t, int l, int b, int r) const {
    if (shadow == 0) return;
    if (shadow == kBlackShadow || shadow == kGreyShadowLeft) {
      const int attribute = shadow == kBlackShadow ? 0 : kGreyAttribute;
      Paint(t, l - 3, b + 1, l - 2, attribute);
      Paint(b + 2, l - 3, b + 2, r - 1, attribute);
    } else if (shadow < kGreyShadowLeft) {
      Paint(t, r + 2, b + 1, r + 3, kGreyAttribute);
      Paint(b + 2, l + 1, b + 2, r + 3, kGreyAttribute);
    } else {
      for (int row = t; row <= b + 1; ++row) Print(std::string(2, kShade), row, l - 3, shadow);
      // Starting at l - 3, r - l + 3 cells end at r - 1, the same span as the painted left shadow.
      Print(std::string(static_cast<std::size_t>(std::max(r - l + 3, 0)), kShade), b + 2, l - 3,
            shadow);
    }
  }
};

}  // namespace

void DrawFramedWindow(TextConsole& console, int top, int left, int bottom, int right,
                      int frameStyle, int frameForeground, int frameBackground,
                      int explodeDelay, int shadow, int titleColor, std::string_view title,
                      int videoPage, int writeFlag) {
  const Window window{console,
                      FrameStyle(frameStyle),
                      TextConsole::ColorAttribute(frameForeground, frameBackground),
                      TextConsole::ColorAttribute(titleColor, frameBackground),
                      shadow,
                      title,
                      videoPage,
                      writeFlag};
  if (explodeDelay == 0) {
    window.Draw(top, left, bottom, right);
    return;
  }

  // Grows from the centre; the longer side by the ratio of the sides, rounded.
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  int t = top + height / 2;
  int l = left + width / 2;
  int b = bottom - height / 2;
  int r = right - width / 2;
  int rowStep = 1;
  int columnStep = 1;
  if (width < height) {
    rowStep = std::max((height + width / 2) / std::max(width, 1), 1);
  } else {
    // A window of 40 columns by 10 rows gives (40 + 5) / 10 = 4 columns for each row, so five
    // passes reach both the sides and the top and bottom.
    columnStep = std::max((width + height / 2) / std::max(height, 1), 1);
  }
  // Tested after drawing, so a one-cell window is drawn too. Steps of at least 1 and the clamps
  // bring each edge exactly to its bound, which ends the loop.
  do {
    t = std::max(top, t - rowStep);
    l = std::max(left, l - columnStep);
    b = std::min(bottom, b + rowStep);
    r = std::min(right, r + columnStep);
    window.Draw(t, l, b, r);
    if (explodeDelay > 0) console.RetraceDelay(explodeDelay);
  } while (t != top || l != left || b != bottom || r != right);
}

}  // namespace zolma
