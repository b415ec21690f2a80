/*
 * Checks how the editor's arguments become either a command to run or a refusal with its message.
 * AnswerOptions deals with the general options and must let the editor's own ones through, while
 * ParseEditorArguments reads the action, FILE and FOLDER. Both give refusals as an OptionsAnswer,
 * so one helper builds the expected value for either. The help text is tested for its forms,
 * examples and line length.
 */
#include "editor/command_line.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zolma {
namespace {

using Parsed = std::variant<EditorCommand, OptionsAnswer>;

// Wraps the reason in the program name and the pointer to the help, so the tables below hold just
// the words that differ.
OptionsAnswer Refused(const std::string& why) {
  return OptionsAnswer{"", "zolmaed3: " + why + " (see zolmaed3 --help)\n", 2};
}

// The parameters put the folder before the file, the reverse of EditorCommand's own order, because
// more cases name a folder.
EditorCommand Command(EditorAction action, std::optional<std::string> folder = std::nullopt, std::string file = "") {
  return EditorCommand{action, std::move(file), std::move(folder)};
}

TEST(EditorCommandLine, EachFormAndItsRefusals) {
  struct Case {
    std::vector<std::string_view> arguments;
    Parsed parsed;
  };
  // No folder and an empty folder are different results: {} gives nullopt, {""} gives "". The
  // argument after --import is taken as its FILE whatever it looks like, so "--check" and "-" are
  // accepted there, while a lone "-" is an unknown option.
  const Case cases[] = {
      {{}, Command(EditorAction::kEdit)},
      {{"/srv/bbs"}, Command(EditorAction::kEdit, "/srv/bbs")},
      {{""}, Command(EditorAction::kEdit, "")},
      {{"--export"}, Command(EditorAction::kExport)},
      {{"--export", "board"}, Command(EditorAction::kExport, "board")},
      {{"board", "--export"}, Command(EditorAction::kExport, "board")},
      {{"--check", "board"}, Command(EditorAction::kCheck, "board")},
      {{"--import", "doors.csv"}, Command(EditorAction::kImport, std::nullopt, "doors.csv")},
      {{"--import", "-", "board"}, Command(EditorAction::kImport, "board", "-")},
      {{"--import", "--check"}, Command(EditorAction::kImport, std::nullopt, "--check")},
      {{"--import"}, Refused("option '--import' needs a FILE (- for standard input)")},
      {{"a", "b"}, Refused("one FOLDER only, not 'a' and 'b'")},
      {{"--export", "--check"}, Refused("option '--check' cannot go with '--export'")},
      {{"--export", "--export"}, Refused("option '--export' cannot go with '--export'")},
      {{"--check", "-x"}, Refused("unknown option '-x'")},
      {{"-"}, Refused("unknown option '-'")},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The brackets make an empty argument visible in a failure: {""} shows as " []", an empty list
    // as nothing.
    for (std::string_view argument : c.arguments) shown += " [" + std::string(argument) + "]";
    EXPECT_EQ(ParseEditorArguments(c.arguments), c.parsed) << shown;
  }
}

// The editor's own options pass the refusal of unknown options; a FILE that
// looks like an option is the value of --import.
TEST(EditorCommandLine, OwnOptionsAreNotRefusedBeforehand) {
  const ProgramInfo& editor = EditorProgramInfo();
  // nullopt means that AnswerOptions has no answer to give and the arguments can go on to the
  // parser. No list here may be empty, since the failure message reads arguments[0].
  for (const std::vector<std::string_view>& arguments : std::vector<std::vector<std::string_view>>{
           {"--export"}, {"--check", "board"}, {"--import", "-"}, {"--import", "-x", "board"}}) {
    EXPECT_EQ(AnswerOptions(arguments, editor), std::nullopt) << arguments[0];
  }
  EXPECT_EQ(AnswerOptions({"--export", "--help"}, editor), Refused("option '--help' stands alone"));
  // Just one argument belongs to --import: "a" is its FILE, so "-q" is judged as an option again.
  EXPECT_EQ(AnswerOptions({"--import", "a", "-q"}, editor), Refused("unknown option '-q'"));
}

TEST(EditorCommandLine, HelpShowsEveryFormWithAnExample) {
  const std::string help(EditorProgramInfo().help);
  for (const char* text : {"zolmaed3 [FOLDER]", "--export [FOLDER]", "--import FILE [FOLDER]", "--check [FOLDER]",
                           "zolmaed3 --export /srv/bbs > doors.csv", "zolmaed3 --import doors.csv /srv/bbs",
                           "zolmaed3 --import -", "zolmaed3 --check /srv/bbs"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
  // Each pass measures one line without its newline, so 79 columns pass and 80 fail; the next line
  // starts one past the newline.
  for (std::size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
}

}  // namespace
}  // namespace zolma
