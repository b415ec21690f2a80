// The line device on handles: keys read as bytes (host/windows/handle_keys),
// lines to a file or a pipe, ending as Windows text files end them.
#pragma once

#include <windows.h>

#include "console/line_device.hpp"

namespace zolma {

class PlainDevice : public LineDevice {
 public:
  // utf8: lines in UTF-8, else the CP437 bytes (C0 controls and DEL as blanks).
  PlainDevice(HANDLE input, HANDLE output, bool utf8);
};

}  // namespace zolma
