/*
 * Turns the program's arguments into either a generator run or a request to show a bulletin. For
 * the generator, CommandOfArguments joins the words through CommandText and notes how long a
 * folder with blanks in it is; SplitCommandLine then uses that length, or else the first blank, to
 * part the folder from the bulletin's name. ParseShowArguments is asked before this and leaves a
 * list alone unless it begins with one of its two options. Wrong input comes back as a value, a
 * fault or a refusal with its message, and nothing is printed here.
 */
#include "bulletin/command_line.hpp"

#include "text/text_rules.hpp"

#include <vector>

#ifndef ZOLMA_VERSION
#error "ZOLMA_VERSION is given by the build (the project version)"
#endif

namespace zolma {
namespace {

constexpr std::string_view kHelpText =
    "Usage: zolmablt USAGE-FOLDER BULLETIN\n"
    "       zolmablt --show BULLETIN [--plain]\n"
    "       zolmablt -h | --help | -V | --version\n"
    "\n"
    "Writes a board's door bulletin: every door of the catalogue \"zolma.cfg\"\n"
    "in the current folder with its number, name, the date it was last used and\n"
    "the times it was opened, from its usage file in USAGE-FOLDER (007.lst for\n"
    "door 7). Names are found without regard to case, and \"\\\" may stand for\n"
    "\"/\". BULLETIN is everything after the first word; it is written anew,\n"
    "only after all reading succeeded. Without arguments the usage screen shows.\n"
    "\n"
    "On a terminal it shows its working screen; otherwise it prints plain lines\n"
    "for a log. A failure is reported with the file it concerns, on standard\n"
    "error when the output is not a terminal, and ends with exit status 255.\n"
    "\n"
    "  --show BULLETIN  print a bulletin as callers see it: @X codes as colours,\n"
    "                   @CLS@ as a cleared screen, the PC characters in the\n"
    "                   terminal's character set; to a pipe or file the same in\n"
    "                   UTF-8 (for less -R); each line cut at 80 columns or the\n"
    "                   terminal's width. It writes nothing but standard output.\n"
    "  --plain          with --show: only the text, no colours (so also NO_COLOR)\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n"
    "\n"
    "Examples:\n"
    "  zolmablt PPE BLT9                     the bulletin BLT9 from PPE/*.lst\n"
    "  zolmablt --show BLT9 | less -R        look at it as a caller would\n"
    "\n"
    "See zolmablt(1); the catalogue editor is zolmaed3(1).\n";

}  // namespace

const ProgramInfo& BulletinProgramInfo() {
  // Built at the first call and kept until the program ends, so the reference handed out stays
  // valid.
  static const ProgramInfo info{"zolmablt", ZOLMA_VERSION, kHelpText, false};
  return info;
}

std::string CommandText(int argc, const char* const argv[]) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return TrimLeft(text);
}

BulletinCommand CommandOfArguments(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv;
  // These pointers borrow from the strings in arguments, which outlive their use in CommandText.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  BulletinCommand command(CommandText(static_cast<int>(argv.size()), argv.data()));
  // The first argument with more than blanks begins the text, its leading
  // blanks dropped with the text's.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const std::string folder = TrimLeft(argument);
    // An argument of blanks alone adds only leading blanks to the joined text, which are trimmed
    // there, so the next argument is the one the text begins with.
    if (folder.empty()) continue;
    // With "C:\My Board\PPE" and "BLT9" the length is 15: characters 0 to 14 of the text are the
    // folder, the joining blank is at 15 and the name starts at 16.
    if (folder.find(' ') != std::string::npos) command.folderLength = folder.size();
    break;
  }
  return command;
}

std::variant<CommandLine, CommandLineFault> SplitCommandLine(const BulletinCommand& command) {
  const std::string_view commandText = command.text;
  const std::size_t blank = command.folderLength > 0 ? command.folderLength : commandText.find(' ');
  // Covers both a text without a blank, where find gives npos, and a quoted folder with nothing
  // after it, whose length equals the text's.
  if (blank >= commandText.size()) return CommandLineFault::kNoBlank;
  CommandLine line;
  line.statsDir = std::string(commandText.substr(0, blank));
  // The test for empty comes first because back() needs a character; a text that begins with a
  // blank has an empty folder, which becomes "\" alone.
  if (line.statsDir.empty() || line.statsDir.back() != '\\') line.statsDir += '\\';
  line.bulletinPath = TrimLeft(commandText.substr(blank + 1));
  if (line.bulletinPath.empty()) return CommandLineFault::kEmptyName;
  return line;
}

std::optional<std::variant<ShowCommand, OptionsAnswer>> ParseShowArguments(const std::vector<std::string_view>& arguments) {
  // Only the first argument decides: in "PPE --show" the option is part of the generator's
  // bulletin name.
  if (arguments.empty() || (arguments[0] != "--show" && arguments[0] != "--plain")) return std::nullopt;
  auto refused = [](const std::string& why) {
    return OptionsAnswer{"", "zolmablt: " + why + " (see zolmablt --help)\n", kUsageExitStatus};
  };
  ShowCommand command;
  bool named = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--plain") {
      command.plain = true;
    } else if (argument == "--show") {
      if (named) return refused("option '--show' given twice");
      if (i + 1 >= arguments.size()) return refused("option '--show' needs a BULLETIN");
      // The word after --show is taken as it stands, even when it looks like an option, and the
      // step of i keeps the loop from reading it again.
      command.bulletin = std::string(arguments[++i]);
      named = true;
    } else {
      return refused("'" + std::string(argument) + "' does not go with --show");
    }
  }
  // Reached without a name only when every argument was --plain, which may be repeated.
  if (!named) return refused("option '--plain' goes with --show BULLETIN");
  return command;
}

}  // namespace zolma
