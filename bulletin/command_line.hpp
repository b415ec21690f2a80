// The generator's command line: the folder of the usage files, then the name
// of the bulletin to create.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/program_options.hpp"

namespace zolma {

// -h/--help and -V/--version, each alone, are answered without touching the
// terminal or any file; every other argument list is the generator's.
const ProgramInfo& BulletinProgramInfo();

// The arguments after the program's name joined with one blank each, leading
// blanks removed. Letters keep their case: Linux names depend on it, and
// every name is found without regard to case anyway.
std::string CommandText(int argc, const char* const argv[]);

// The command line as the generator takes it: its text, and the length of
// the usage folder when the first argument holds a blank. Such an argument
// can only have been quoted ("C:\My Board\PPE"), and is one name; on a
// line without, the first blank ends the folder, as it always has.
struct BulletinCommand {
  // A text alone is a command line without a quoted folder, as a DOS board's.
  BulletinCommand(std::string commandText = {}, std::size_t quotedFolderLength = 0)
      : text(std::move(commandText)), folderLength(quotedFolderLength) {}
  BulletinCommand(const char* commandText) : text(commandText), folderLength(0) {}

  std::string text;          // as CommandText
  std::size_t folderLength;  // 0: the first blank ends the folder
  bool operator==(const BulletinCommand&) const = default;
};

// The arguments as main has them, the program's name first.
BulletinCommand CommandOfArguments(const std::vector<std::string>& arguments);

struct CommandLine {
  std::string statsDir;      // always ends in "\"
  std::string bulletinPath;  // everything after the first blank, leading blanks removed
  bool operator==(const CommandLine&) const = default;
};

enum class CommandLineFault { kNoBlank, kEmptyName };

std::variant<CommandLine, CommandLineFault> SplitCommandLine(const BulletinCommand& command);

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
