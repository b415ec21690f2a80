// The generator's command line: the folder of the usage files, then the name
// of the bulletin to create.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/program_options.hpp"

namespace zolma {

// -h/--help and -V/--version, each alone, are answered without touching the
// terminal or any file; every other argument list is the generator's.
const ProgramInfo& BulletinProgramInfo();

// The arguments after the program's name joined with one blank each, leading
// blanks removed. Letters keep their case: Linux names depend on it, and
// every name is found without regard to case anyway.
std::string CommandText(int argc, const char* const argv[]);

struct CommandLine {
  std::string statsDir;      // always ends in "\"
  std::string bulletinPath;  // everything after the first blank, leading blanks removed
  bool operator==(const CommandLine&) const = default;
};

enum class CommandLineFault { kNoBlank, kEmptyName };

std::variant<CommandLine, CommandLineFault> SplitCommandLine(std::string_view commandText);

// zolmablt --show BULLETIN [--plain]: a bulletin shown as callers see it.
struct ShowCommand {
  std::string bulletin;
  bool plain = false;  // only the text, no colours
  bool operator==(const ShowCommand&) const = default;
};

// A show command when the first argument is --show or --plain (no value:
// the arguments are the generator's, as ever), or its refusal, status 2.
std::optional<std::variant<ShowCommand, OptionsAnswer>> ParseShowArguments(const std::vector<std::string_view>& arguments);

}  // namespace zolma
