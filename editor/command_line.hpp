// The two arguments a sysop tries before starting a full-screen program in a
// board folder. They are answered on standard output without touching the
// terminal or any file; every other argument list is left to the editor,
// which ignores it.
#pragma once

#include <cstdio>
#include <optional>

namespace zolma {

// For exactly one argument "--help" or "--version": prints the short help or
// "zolmaed3 <version>" (the project's version) to out and gives the exit
// status: 0, or 1 when out could not be written (with a message on standard
// error). For anything else nothing is printed and the result is empty.
std::optional<int> HandleInfoArguments(int argc, char** argv, std::FILE* out);

}  // namespace zolma
