/*
 * Checks how the editor and the bulletin program answer their command-line options. AnswerOptions
 * gives the answer as a value: text for output, text for errors and an exit status. HandleOptions
 * writes such an answer to the streams it is given and returns the status. No value from either
 * means that the program itself should run.
 */
#include "host/program_options.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bulletin/command_line.hpp"
#include "editor/command_line.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

const std::string kEditorVersion = std::string("zolmaed3 ") + ZOLMA_VERSION + "\n";
const std::string kBulletinVersion = std::string("zolmablt ") + ZOLMA_VERSION + "\n";

// The answer expected for a refusal: nothing on output, one line on the error stream, status 2.
// For '-' that line is "zolmaed3: unknown option '-' (see zolmaed3 --help)".
OptionsAnswer Refused(const std::string& why, const char* program) {
  return OptionsAnswer{"", std::string(program) + ": " + why + " (see " + program + " --help)\n", 2};
}

// Each argument list of either program: answered (with what on which stream
// and which status) or left to the program.
TEST(ProgramOptions, AnswerOfEachArgumentList) {
  const ProgramInfo& editor = EditorProgramInfo();
  const ProgramInfo& bulletin = BulletinProgramInfo();
  const std::string editorHelp(editor.help);
  const std::string bulletinHelp(bulletin.help);
  struct Case {
    const ProgramInfo& program;
    // The views point into string literals, which outlive the table.
    std::vector<std::string_view> arguments;
    std::optional<OptionsAnswer> answer;  // no value: the program runs
  };
  // For the editor a leading '-' makes an option, at any place in the list, so "", "help" and
  // "x-y" pass through. Names match whole and by case, and '-hV' is not split into two. A known
  // option with company is refused, and of '-V' and '-h' the first is named. The bulletin program
  // answers only when the option is the sole argument.
  const Case cases[] = {
      {editor, {"-h"}, OptionsAnswer{editorHelp, "", 0}},
      {editor, {"--help"}, OptionsAnswer{editorHelp, "", 0}},
      {editor, {"-V"}, OptionsAnswer{kEditorVersion, "", 0}},
      {editor, {"--version"}, OptionsAnswer{kEditorVersion, "", 0}},
      {editor, {"--hlep"}, Refused("unknown option '--hlep'", "zolmaed3")},
      {editor, {"-"}, Refused("unknown option '-'", "zolmaed3")},
      {editor, {"--"}, Refused("unknown option '--'", "zolmaed3")},
      {editor, {"--HELP"}, Refused("unknown option '--HELP'", "zolmaed3")},
      {editor, {"--version="}, Refused("unknown option '--version='", "zolmaed3")},
      {editor, {"-hV"}, Refused("unknown option '-hV'", "zolmaed3")},
      {editor, {"board", "-x"}, Refused("unknown option '-x'", "zolmaed3")},
      {editor, {"--help", "extra"}, Refused("option '--help' stands alone", "zolmaed3")},
      {editor, {"-V", "-h"}, Refused("option '-V' stands alone", "zolmaed3")},
      {editor, {}, std::nullopt},
      {editor, {""}, std::nullopt},
      {editor, {"help"}, std::nullopt},
      {editor, {"zolma.cfg", "x-y"}, std::nullopt},
      {bulletin, {"-h"}, OptionsAnswer{bulletinHelp, "", 0}},
      {bulletin, {"--help"}, OptionsAnswer{bulletinHelp, "", 0}},
      {bulletin, {"-V"}, OptionsAnswer{kBulletinVersion, "", 0}},
      {bulletin, {"--version"}, OptionsAnswer{kBulletinVersion, "", 0}},
      // Every other list is the generator's folder and bulletin, as before.
      {bulletin, {}, std::nullopt},
      {bulletin, {"--hlep"}, std::nullopt},
      {bulletin, {"--help", "BLT9"}, std::nullopt},
      {bulletin, {"PPE", "-V"}, std::nullopt},
      {bulletin, {"-ppe", "BLT9"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string shown(c.program.name);
    // The brackets make an empty argument visible: it shows as [], while an empty list adds
    // nothing.
    for (std::string_view argument : c.arguments) shown += " [" + std::string(argument) + "]";
    EXPECT_EQ(AnswerOptions(c.arguments, c.program), c.answer) << shown;
  }
}

TEST(ProgramOptions, HelpNamesBothOptionsAndTheUsage) {
  for (const ProgramInfo* info : {&EditorProgramInfo(), &BulletinProgramInfo()}) {
    const std::string help(info->help);
    // rfind from position 0 can match only at the very start, so this asks whether the help begins
    // with the usage line.
    EXPECT_EQ(help.rfind("Usage: " + std::string(info->name), 0), 0u) << help;
    for (const char* option : {"-h, --help", "-V, --version"}) EXPECT_NE(help.find(option), std::string::npos);
    EXPECT_NE(help.find("zolma.cfg"), std::string::npos);
    EXPECT_EQ(help.back(), '\n');
  }
}

// Reads the whole stream from its start. The loop must run to the end of the file: C allows a
// write straight after a read only when that read met the end, and out is written again after it
// was read.
std::string Contents(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
  return text;
}

// What HandleOptions writes, and that output which cannot be written (here a
// stream opened only for reading) is no success.
TEST(ProgramOptions, HandleWritesTheAnswerAndReportsAFailedWrite) {
  TempFolder folder;
  // Laid out as main gets them: the program's name first and a null last, which the count passed
  // along leaves out.
  const char* help[] = {"zolmaed3", "--help", nullptr};
  const char* typo[] = {"zolmaed3", "--hlep", nullptr};
  const char* none[] = {"zolmaed3", nullptr};
  std::FILE* out = std::tmpfile();
  std::FILE* error = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(HandleOptions(1, none, EditorProgramInfo(), out, error), std::nullopt);
  EXPECT_EQ(HandleOptions(2, typo, EditorProgramInfo(), out, error), 2);
  // Neither the run without options nor the refusal may touch the output, so the help written next
  // is all it holds.
  EXPECT_EQ(Contents(out), "");
  EXPECT_EQ(Contents(error), "zolmaed3: unknown option '--hlep' (see zolmaed3 --help)\n");
  EXPECT_EQ(HandleOptions(2, help, EditorProgramInfo(), out, error), 0);
  EXPECT_EQ(Contents(out), std::string(EditorProgramInfo().help));
  std::fclose(out);
  std::fclose(error);

  WriteFileBytes("unwritable", "");
  std::FILE* readOnly = std::fopen("unwritable", "r");
  // A new, empty file, because the message is looked for at its very start.
  error = std::tmpfile();
  ASSERT_NE(readOnly, nullptr);
  ASSERT_NE(error, nullptr);
  // Status 1 tells a failed write from a refused option, which gives 2.
  EXPECT_EQ(HandleOptions(2, help, EditorProgramInfo(), readOnly, error), 1);
  // Only the start is compared, so the test does not depend on the text after the colon.
  EXPECT_EQ(Contents(error).rfind("zolmaed3: cannot write: ", 0), 0u) << Contents(error);
  std::fclose(readOnly);
  std::fclose(error);
}

}  // namespace
}  // namespace zolma
