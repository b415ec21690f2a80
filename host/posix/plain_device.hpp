// The line device on descriptors: keys from a file, a pipe or a terminal
// left in its line mode, lines to a file or a pipe.
#pragma once

#include "console/line_device.hpp"

namespace zolma {

class PlainDevice : public LineDevice {
 public:
  // utf8: lines in UTF-8, else the CP437 bytes (controls as blanks).
  PlainDevice(int input, int output, bool utf8);
};

}  // namespace zolma
