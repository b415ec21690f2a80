// A program's arguments from the command line Windows keeps for it
// (GetCommandLineW): the arguments of a main that came through the ANSI code
// page would have lost every letter outside it, or taken a look-alike for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolma {

// The words of a Windows command line as the C runtime splits them, the
// program's name first, each as its CP437 bytes (the form every name of the
// programs has). Blanks and tabs part the words outside double quotes; a
// quote begins or ends a quoted part and is dropped; inside quotes "" is one
// quote; 2n backslashes before a quote are n backslashes and the quote does
// its work, 2n+1 are n and a quote kept; other backslashes stay as they are.
// The program's name ends at the first blank or tab outside quotes, its
// backslashes as they are. A character that CP437 lacks (or a broken UTF-16
// pair) is '?', which no Windows file name holds, so that such a name is
// found nowhere rather than taken for another.
std::vector<std::string> ArgumentsOfWindowsCommandLine(std::u16string_view commandLine);

}  // namespace zolma
