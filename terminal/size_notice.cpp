/*
 * Tells whether a window is large enough and words the notice when asked, remembering the size it
 * named so that an unchanged window gets no second text.
 */
#include "terminal/size_notice.hpp"

#include "console/screen.hpp"

namespace zolma {

bool HoldsScreen(WindowSize size) { return size.rows >= kScreenRows && size.columns >= kScreenColumns; }

std::optional<std::string> SizeNotice::TextFor(WindowSize size) {
  if (named_ == size) return std::nullopt;
  named_ = size;
  shown_ = true;
  return "Please enlarge the " + window_ + " to at least 80 x 25 (now " + std::to_string(size.columns) + " x " +
         std::to_string(size.rows) + ")";
}

void SizeNotice::Gone() {
  named_.reset();
  shown_ = false;
}

}  // namespace zolma
