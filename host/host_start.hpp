// What a program's start needs of its platform: the device for standard
// input and output, and lines on standard error. host/posix/host_start.cpp
// and host/windows/host_start.cpp each give it; the build takes one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console_device.hpp"
#include "console/line_device.hpp"
#include "host/host_program.hpp"

namespace zolma {

struct HostStart {
  std::unique_ptr<ConsoleDevice> device;
  bool screen = false;    // the device draws the screen (a terminal, a console); else plain lines
  bool keyboard = false;  // keys come from a terminal or console, where a person can answer
  bool utf8 = false;      // how text goes to standard error
  // The same, asked while the device is there, where it is known only later.
  std::function<bool()> utf8Now;
  std::function<void()> flushLines;  // writes out the plain lines not yet written
  // Whether text of that width printed on that console row stands where the
  // screen shows it (a terminal may be smaller than the console).
  SeenOnScreen seen;  // none: all is seen
  // Why the program cannot run on this terminal (NoScreenMessage); then no
  // device is made and the terminal is left as it was.
  std::string refusal;
  // Lines for standard error once the terminal is given back, each after the
  // program's name and ": " (a setting the start ignored).
  std::vector<std::string> notes;
};

// Sets the process up for a run (signals, standard descriptors) and makes
// the device: a screen when standard output is a terminal or console, plain
// lines otherwise.
HostStart StartOnHost(const HostOptions& options);

// Takes a line device as the run's device, its lines written out before
// anything goes to standard error.
void UseLineDevice(HostStart& host, std::unique_ptr<LineDevice> device);

// The program's arguments, its name first: main's as they are on Linux; on
// Windows read from the command line the system keeps in UTF-16, each as its
// CP437 bytes (ArgumentsOfWindowsCommandLine).
std::vector<std::string> HostArguments(int argc, char* argv[]);

// One line on standard error, its CP437 bytes as the host shows them.
void WriteErrorLine(const std::string& text, bool utf8);

}  // namespace zolma
