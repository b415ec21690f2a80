// Framed windows drawn straight into the screen cells.
#pragma once

#include <string_view>

#include "console/text_console.hpp"

namespace zolma {

void DrawFramedWindow(TextConsole& console, int top, int left, int bottom, int right,
                      int frameStyle, int frameForeground, int frameBackground,
                      int explodeDelay, int shadow, int titleColor, std::string_view title,
                      int videoPage, int writeFlag);

}  // namespace zolma
