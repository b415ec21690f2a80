// The options of both real programs, started in a copy of the sample board
// from a terminal: what goes to standard output and standard error, the exit
// status, and that neither the terminal nor any file of the board was touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bulletin/command_line.hpp"
#include "editor/command_line.hpp"
#include "support/pty_session.hpp"
#include "support/folder_snapshot.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;

const std::string kBoard = std::string(ZOLMA_SOURCE_DIR) + "/examples/board";

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

struct Outcome {
  int status = -1;
  std::string out;       // standard output, a file
  std::string terminal;  // what reached the terminal: standard error, or all of it
  bool settingsKept = false;
};

// Runs the program in the board with the terminal as standard input and
// standard error, and standard output in a file unless outputOnTerminal.
Outcome RunInBoard(const std::string& board, std::vector<std::string> argv, bool outputOnTerminal = false) {
  const std::string outputFile = board + "/../standard-output";
  PtyOptions options;
  options.argv = std::move(argv);
  options.cwd = board;
  if (!outputOnTerminal) options.output = outputFile;
  Outcome outcome;
  {
    PtySession session(options);
    if (session.WaitForExit()) outcome.status = session.ExitCode();
    session.Pump();
    outcome.terminal = WithoutCarriageReturns(session.output());
    outcome.settingsKept = session.SettingsRestored();
  }
  if (!outputOnTerminal) {
    outcome.out = ReadFileBytes(outputFile);
    fs::remove(outputFile);
  }
  return outcome;
}

TEST(OptionsOnTheRealPrograms, AnsweredOrRefusedWithoutTouchingTheTerminalOrAFile) {
  const std::string editorHelp(EditorProgramInfo().help);
  const std::string bulletinHelp(BulletinProgramInfo().help);
  const std::string version(ZOLMA_VERSION);
  const std::string refused = "zolmaed3: unknown option '--hlep' (see zolmaed3 --help)\n";
  struct Case {
    std::vector<std::string> argv;
    int status;
    std::string out;
    std::string error;
  };
  const Case cases[] = {
      {{ZOLMAED3_PATH, "-h"}, 0, editorHelp, ""},
      {{ZOLMAED3_PATH, "--help"}, 0, editorHelp, ""},
      {{ZOLMAED3_PATH, "-V"}, 0, "zolmaed3 " + version + "\n", ""},
      {{ZOLMAED3_PATH, "--version"}, 0, "zolmaed3 " + version + "\n", ""},
      {{ZOLMAED3_PATH, "--hlep"}, 2, "", refused},
      {{ZOLMAED3_PATH, "zolma.cfg", "-x"}, 2, "", "zolmaed3: unknown option '-x' (see zolmaed3 --help)\n"},
      {{ZOLMAED3_PATH, "--help", "--version"}, 2, "",
       "zolmaed3: option '--help' stands alone (see zolmaed3 --help)\n"},
      {{ZOLMABLT_PATH, "-h"}, 0, bulletinHelp, ""},
      {{ZOLMABLT_PATH, "--help"}, 0, bulletinHelp, ""},
      {{ZOLMABLT_PATH, "-V"}, 0, "zolmablt " + version + "\n", ""},
      {{ZOLMABLT_PATH, "--version"}, 0, "zolmablt " + version + "\n", ""},
  };
  TempFolder folder;
  CopyTree(kBoard, "board");
  const std::string board = folder.Path() + "/board";
  WriteFileBytes(board + "/BLT9", "the bulletin of last night\r\n");
  const auto before = FolderSnapshot(board);
  for (const Case& c : cases) {
    const std::string shown = c.argv[0].substr(c.argv[0].rfind('/') + 1) + " " + c.argv[1];
    const Outcome outcome = RunInBoard(board, c.argv);
    EXPECT_EQ(outcome.status, c.status) << shown;
    EXPECT_EQ(outcome.out, c.out) << shown;
    EXPECT_EQ(outcome.terminal, c.error) << shown;
    EXPECT_TRUE(outcome.settingsKept) << shown;
    EXPECT_EQ(FolderSnapshot(board), before) << shown << ": a file of the board changed";
  }
  EXPECT_FALSE(fs::exists(board + "/zolma.bak"));

  // On the terminal itself the help is plain lines, with no screen taken.
  for (const auto& [program, help] : {std::pair{ZOLMAED3_PATH, editorHelp}, std::pair{ZOLMABLT_PATH, bulletinHelp}}) {
    const Outcome outcome = RunInBoard(board, {program, "--help"}, true);
    EXPECT_EQ(outcome.status, 0) << program;
    EXPECT_EQ(outcome.terminal, help) << program;
    EXPECT_TRUE(outcome.settingsKept) << program;
  }
  EXPECT_EQ(FolderSnapshot(board), before);
}

// Arguments that are no options keep their meaning: one word is the
// generator's usage screen, whatever it looks like.
TEST(OptionsOnTheRealPrograms, GeneratorTakesAnyOtherWordAsBefore) {
  TempFolder folder;
  CopyTree(kBoard, "board");
  const Outcome outcome = RunInBoard(folder.Path() + "/board", {ZOLMABLT_PATH, "--hlep"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.out.find("Missing command line options"), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.terminal, "");
}

}  // namespace
}  // namespace zolma
