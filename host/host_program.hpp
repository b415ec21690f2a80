// How each program's main runs on the host: the terminal (or console) device
// when standard output is a terminal (or console), the plain device otherwise; the failure report for a
// RunFailure; "*Break*" ends with status 130; the terminal restored on every
// way out.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_console.hpp"

namespace zolma {

class RunFailure;

struct HostOptions {
  // On a terminal smaller than 80 x 25, draw the part of the screen that fits
  // and go on (a program that asks nothing), rather than wait with a notice.
  bool drawWhatFits = false;
  // Plain lines do as well as the screen (a program that asks nothing), so
  // a terminal that cannot show the screen gets them rather than a refusal.
  bool linesWillDo = false;
};

// What a program's output becomes.
enum class OutputKind { kScreen, kPlainLines, kRefused };

// The status of a program that a terminal cannot show.
inline constexpr int kNoScreenExitStatus = 1;

// A terminal is drawn on as a screen unless its TERM says it cannot move the
// cursor ("dumb": an editor's shell buffer, a serial line without a terminal
// type). There a program whose lines will do writes them as to a file, and a
// full-screen program is refused before it touches the terminal. Output that
// is no terminal is plain lines.
OutputKind ChooseOutput(bool outputIsTerminal, const char* term, bool linesWillDo);

// The line on standard error for a refused terminal, after "zolmaed3: ".
std::string NoScreenMessage(const char* term);

// programName is the module name shown in a failure report ("ZOLMAED3").
// body returns the exit status of a normal end. What warnings holds once the
// body is done goes to standard error after the terminal is given back, one
// line each: "zolmablt: warning: ...".
int RunOnHost(std::string_view programName, const std::function<int(TextConsole&)>& body,
              const std::vector<std::string>& warnings = {}, HostOptions options = {});

// Whether text of a width printed on a console row stands where the screen
// shows it (a terminal may be smaller than the console).
using SeenOnScreen = std::function<bool(int row, std::size_t width)>;

// The failure report on the console, starting on a new line; with waitForKey
// (keyboard and screen both a terminal) then a request for a key, the keys
// typed before it dropped, and a wait for a fresh one. On a screen too small
// to show the report where it stands (seen; none: all is seen), no wait:
// false, and the report is for standard error once the screen is given back.
bool ShowFailureReport(TextConsole& console, const RunFailure& failure, std::string_view programName,
                       bool waitForKey, const SeenOnScreen& seen = {});

}  // namespace zolma
