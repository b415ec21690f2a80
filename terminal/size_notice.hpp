// The notice that stands in place of the screen while the window is smaller
// than 80 x 25: its text, and which size it names, so that it is drawn again
// only when the size changes.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace zolma {

struct WindowSize {
  int rows = 0;
  int columns = 0;
  bool operator==(const WindowSize&) const = default;
};

// Whether a window of that size shows the whole screen.
bool HoldsScreen(WindowSize size);

class SizeNotice {
 public:
  // window: what the user is asked to enlarge ("terminal", "console window").
  explicit SizeNotice(std::string window) : window_(std::move(window)) {}

  // The notice to draw for a window of that size; none when the one that
  // stands names that size already.
  std::optional<std::string> TextFor(WindowSize size);
  // Whether the notice stands on the window (the cursor then ends below it).
  bool shown() const { return shown_; }
  // A frame took the notice's place.
  void Gone();
  // The window was given back meanwhile (the program stopped): the notice
  // is drawn again, whatever size it named.
  void Lost() { named_.reset(); }

 private:
  std::string window_;
  std::optional<WindowSize> named_;
  bool shown_ = false;
};

}  // namespace zolma
