// The options a sysop tries on any Linux tool before starting it in a board
// folder: -h/--help and -V/--version, each as the only argument. They are
// answered on standard output without touching the terminal or any file.
// A program that takes no options of its own also refuses every other
// argument that begins with "-", so that a typo never starts it.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolma {

struct ProgramInfo {
  std::string_view name;     // "zolmaed3"
  std::string_view version;  // "0.1.0"
  std::string_view help;     // the whole help text, ending in a line end
  // Whether an argument beginning with "-" that is not one of the options
  // above is refused; otherwise it keeps whatever meaning the program gives it.
  bool refusesOtherOptions = false;
  // The program's own options, never refused; those of the second list take
  // the argument after them as their value, whatever it looks like ("-").
  std::span<const std::string_view> ownOptions = {};
  std::span<const std::string_view> ownOptionsWithValue = {};
};

inline constexpr int kUsageExitStatus = 2;

// What the arguments ask of the program before it runs: the texts for
// standard output and standard error and the exit status, or no value when
// the program is to run with them.
struct OptionsAnswer {
  std::string out;
  std::string error;
  int status = 0;
  bool operator==(const OptionsAnswer&) const = default;
};
std::optional<OptionsAnswer> AnswerOptions(const std::vector<std::string_view>& arguments, const ProgramInfo& info);

// AnswerOptions on a main's arguments, the answer written out: its exit
// status (1 when standard output could not be written, with a message on
// standard error), or no value when the program is to run.
std::optional<int> HandleOptions(int argc, const char* const argv[], const ProgramInfo& info, std::FILE* out,
                                 std::FILE* error);

}  // namespace zolma
