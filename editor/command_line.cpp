/*
 * Turns the words of the command line into one EditorCommand, or into a refusal with its text and
 * exit status. EditorProgramInfo gives main the name, version, help text and option lists that it
 * hands to HandleOptions first; ParseEditorArguments then reads the words and settles the action,
 * the folder and the import file. An option is named in both places, so a new one needs an entry
 * in the lists here as well as a test in the parser.
 */
#include "editor/command_line.hpp"

#ifndef ZOLMA_VERSION
#error "ZOLMA_VERSION is given by the build (the project version)"
#endif

namespace zolma {
namespace {

constexpr std::string_view kHelpText =
    "Usage: zolmaed3 [FOLDER]\n"
    "       zolmaed3 --export [FOLDER]\n"
    "       zolmaed3 --import FILE [FOLDER]\n"
    "       zolmaed3 --check [FOLDER]\n"
    "       zolmaed3 -h | --help | -V | --version\n"
    "\n"
    "The full-screen editor of a board's door catalogue \"zolma.cfg\", in FOLDER\n"
    "or, without one, in the current folder (the name found without regard to\n"
    "case). It copies the catalogue to zolma.bak, offers to convert a file of\n"
    "the older layout, lists the doors fifteen at a time and lets you Add,\n"
    "Change, Delete and Insert doors; Q asks whether to save the session.\n"
    "Without a zolma.cfg it starts an empty catalogue, written when you save.\n"
    "It needs a terminal of at least 80 x 25.\n"
    "\n"
    "  --export       write the catalogue to standard output as CSV (UTF-8,\n"
    "                 header door,description,category,ppe,path,highlight,\n"
    "                 shortcut), one row per door, deleted doors included\n"
    "  --import FILE  make the catalogue from such a CSV (FILE - for standard\n"
    "                 input): columns found by their names, door numbered by\n"
    "                 row; every field checked as the editor's dialogs would,\n"
    "                 every bad one reported (FILE:LINE: field: why), and then\n"
    "                 nothing written; otherwise zolma.bak made and the\n"
    "                 catalogue saved as the editor saves it\n"
    "  --check        list what a save would change or the board would misread\n"
    "                 (zolma.cfg:LINE: why); status 1 when anything is found\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Examples:\n"
    "  zolmaed3 /srv/bbs                          edit the board in /srv/bbs\n"
    "  zolmaed3 --export /srv/bbs > doors.csv     for a spreadsheet, then\n"
    "  zolmaed3 --import doors.csv /srv/bbs       back into the board\n"
    "  { zolmaed3 --export; echo ',Tetris,4,Y,C:\\PPE\\TETRIS\\,,TETRIS'; } |\n"
    "      zolmaed3 --import -                    a door added by a script\n"
    "  zolmaed3 --check /srv/bbs                  a nightly check (from cron)\n"
    "\n"
    "Exit status: 0 done, 1 a bad CSV or findings of --check, 2 a wrong\n"
    "command line or FOLDER, 255 a file that could not be read or written.\n"
    "See zolmaed3(1); the bulletin generator is zolmablt(1).\n";

// Options that stand alone are listed apart from those followed by a value. The parser keeps the
// same split: for --import it also takes the next word.
constexpr std::string_view kOwnOptions[] = {"--export", "--check"};
constexpr std::string_view kOwnOptionsWithValue[] = {"--import"};

OptionsAnswer Refusal(const std::string& why) {
  return OptionsAnswer{"", "zolmaed3: " + why + " (see zolmaed3 --help)\n", kUsageExitStatus};
}

std::string Quoted(std::string_view argument) { return "'" + std::string(argument) + "'"; }

}  // namespace

const ProgramInfo& EditorProgramInfo() {
  static const ProgramInfo info{"zolmaed3", ZOLMA_VERSION, kHelpText, true, kOwnOptions, kOwnOptionsWithValue};
  return info;
}

// Words are read from left to right, and the first fault ends the reading with its refusal. With
// no words at all the defaults stand: the full-screen editor in the current folder.
std::variant<EditorCommand, OptionsAnswer> ParseEditorArguments(const std::vector<std::string_view>& arguments) {
  EditorCommand command;
  std::string_view chosen;  // the option that chose the action
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    EditorAction action = EditorAction::kEdit;
    if (argument == "--export") action = EditorAction::kExport;
    if (argument == "--check") action = EditorAction::kCheck;
    if (argument == "--import") action = EditorAction::kImport;
    // kEdit has no option of its own, so here it means that the word matched none of the three: it
    // is a folder or a mistake.
    if (action == EditorAction::kEdit) {
      // The test for an empty word must come first, since front() needs at least one character. An
      // empty word thus counts as a given FOLDER.
      if (!argument.empty() && argument.front() == '-') return Refusal("unknown option " + Quoted(argument));
      if (command.folder) return Refusal("one FOLDER only, not " + Quoted(*command.folder) + " and " + Quoted(argument));
      command.folder = std::string(argument);
      continue;
    }
    // One action for a run: "--check --export" is refused with both names, and so is the same
    // option given twice.
    if (!chosen.empty()) return Refusal("option " + Quoted(argument) + " cannot go with " + Quoted(chosen));
    chosen = argument;
    command.action = action;
    if (action == EditorAction::kImport) {
      if (i + 1 >= arguments.size()) return Refusal("option '--import' needs a FILE (- for standard input)");
      // Stepping i past the value keeps the loop from judging it, so "-" is accepted here though
      // it is refused as a word of its own, and a file name may begin with "-".
      command.importFile = std::string(arguments[++i]);
    }
  }
  return command;
}

}  // namespace zolma
