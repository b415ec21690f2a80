// Where the cursor goes when a program ends, so that the shell's prompt
// stands on a line of its own below what the program left on the screen.
#pragma once

#include <string>

#include "console/screen.hpp"

namespace zolma {

// The last of the first rows and columns that shows anything: a character
// other than a blank, or (with colour) a background other than black; 0 when
// none does.
int LastRowInUse(const Screen& screen, int rows, int columns, bool colour);

// The cursor to the start of row, then with lineEnd a line end, which from
// the window's last row scrolls it up for the prompt.
struct PromptLine {
  int row = 1;
  bool lineEnd = false;
  bool operator==(const PromptLine&) const = default;
};

// Below the last row in use, or at the top when nothing shows. A notice
// stands on the top row, which counts as in use.
PromptLine PromptLineBelow(int lastRowInUse);

// The same as terminal bytes.
std::string PromptLineBytes(int lastRowInUse);

}  // namespace zolma
