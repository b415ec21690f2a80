// The real zolmablt on a copy of the sample board: on a pseudo-terminal read
// through the terminal emulator, and with its output going to a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/pty_session.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

// Runs the built bulletin program against copies of the sample board and compares its screen or
// output, its exit status and the bulletin it writes with fixed expectations. The terminal tests
// start it through a PtySession and read the emulated screen; the others fork it in
// RunWithOutputToFile and read the captured text once it has ended. Lines and TrimRight cut either
// result into comparable rows. The name table is shared by the tests, and their row and line
// arithmetic rests on its order.
constexpr uid_t kNobody = 65534;
const std::string kBoard = std::string(ZOLMA_SOURCE_DIR) + "/examples/board";

// Entry n - 1 is door n. A change of the sample board's doors has to be made here too; the entry
// marked DELETED belongs in the list, as the bulletin still shows it.
const char* const kSampleNames[] = {
    "Ember Knight: Legends of the Hollow", "Starport Traders - Galactic Commerce",
    "Pit Fighter Arena",                   "Midnight Trivia Challenge",
    "Barony of Ravenmoor",                 "Sysop's Chat Pager",
    "Deep Mine Tycoon",                    "Gold Rush Lottery - DELETED",
    "Word Scramble Madness",               "Outpost Omega: Space Conquest",
    "BBS List and Ad Exchange",            "Callers' Top Ten Bulletins",
    "Lords of the Sunken Isles",           "Blackjack Parlour",
    "Message Base Scanner",                "File Upload Checker",
    "Haunted Manor Text Adventure",        "Daily Horoscope and Fortune",
    "Tank Duel Tournament",                "New User Voting Booth",
    "Recipe Swap Shop",
};

const char* const kBanner[] = {
    "                            ZOLMA Bulletin Generator",
    "                          Door usage for the bulletin",
    "                   Reads the usage files, writes the bulletin",
};

std::string TrimRight(std::string text) {
  // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Empty lines in between are kept, so an index is the line's number less one. A text that closes
// with the end mark gets no extra empty line, while a last line without the mark still counts.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t found; (found = text.find(end, start)) != std::string::npos; start = found + end.size()) {
    lines.push_back(text.substr(start, found - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The status stays -1 when the fork or the wait fails or a signal ends the program.
struct Outcome {
  int status = -1;
  std::string output;
};

// Runs zolmablt in the folder with standard input an empty file and its
// output (both streams) going to a file; as nobody when asked and we are root.
Outcome RunWithOutputToFile(const std::string& folder, const std::vector<std::string>& arguments,
                            bool asNobody = false) {
  const std::string outputName = folder + "/../output.txt";
  const int input = EmptyInput();
  pid_t child = fork();
  // Each failure leaves by _exit, so the child neither runs the parent's exit handlers nor writes
  // out its buffered test output a second time. The codes 120 to 123 tell the failed step and
  // differ from the expected 0 and 255.
  if (child == 0) {
    int output = open(outputName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    // Both streams share one open file and so one offset: their texts follow each other in the
    // order written instead of overwriting one another.
    if (input < 0 || output < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0) _exit(120);
    if (chdir(folder.c_str()) != 0) _exit(121);
    // The output file is open by now, so nobody needs no right to create it. The group goes first,
    // since after setuid the process may no longer change it. Root passes over permission bits,
    // which would let it read a file of mode 0.
    if (asNobody && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(122);
    std::vector<char*> argv = {const_cast<char*>(ZOLMABLT_PATH)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(ZOLMABLT_PATH, argv.data());
    _exit(123);
  }
  if (input >= 0) close(input);
  Outcome outcome;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  outcome.output = ReadFileBytes(outputName);
  return outcome;
}

// Each test gets its own copy of the board, so it may rename, empty or overwrite files without
// touching the source tree.
class BulletinEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyTree(kBoard, "board");
    board = folder.Path() + "/board";
  }
  std::string BoardFile(const std::string& name) const { return board + "/" + name; }
  PtyOptions Options(const std::vector<std::string>& arguments) const {
    PtyOptions options;
    options.argv = {ZOLMABLT_PATH};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.cwd = board;
    return options;
  }

  TempFolder folder;
  std::string board;
};



// The arguments are in small letters though the folder on the disk is PPE, so this run also covers
// finding it whatever the case.
TEST_F(BulletinEndToEnd, SampleBoardOnAPseudoTerminal) {
  PtySession session(Options({"ppe", "blt9"}));
  ASSERT_TRUE(session.WaitForText("Bye!")) << session.screen().Dump();
  ASSERT_TRUE(session.WaitForExit().has_value());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_EQ(TrimRight(session.screen().RowText(1)), "Bye!");
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(TrimRight(session.screen().RowText(row)), "") << row;
  EXPECT_TRUE(session.SettingsRestored());

  const std::vector<std::string> lines = Lines(ReadFileBytes(BoardFile("blt9")), "\r\n");
  // Five heading lines and 21 doors make 26. It has to be an ASSERT, because the indexes below, up
  // to 25, would run past the end of a shorter list.
  ASSERT_EQ(lines.size(), 5u + std::size(kSampleNames));
  EXPECT_EQ(lines[0], "@CLS@");
  EXPECT_EQ(lines[5], "@X0F  1 @X0BEmber Knight: Legends of the Hollow      @X0C     12-21-26@X0D          143");
  // Door n is at index 4 + n, so this is door 4. Without a date and a count its two colour codes
  // stay, with not even padding after them.
  EXPECT_EQ(lines[8], "@X0F  4 @X0BMidnight Trivia Challenge                @X0C@X0D");
  EXPECT_EQ(lines[16], "@X0F 12 @X0BCallers' Top Ten Bulletins               @X0C     12-22-26@X0D         1170");
  EXPECT_EQ(lines[25], "@X0F 21 @X0BRecipe Swap Shop                         @X0C@X0D");
  for (std::size_t door = 1; door <= std::size(kSampleNames); ++door) {
    EXPECT_NE(lines[4 + door].find(kSampleNames[door - 1]), std::string::npos) << door;
  }
}

// A failure part way keeps the banner and the names shown so far, reports,
// waits for a key and ends with 255; the old bulletin stays.
TEST_F(BulletinEndToEnd, FailureOnAPseudoTerminalKeepsTheScreenAndTheOldBulletin) {
  WriteFileBytes(BoardFile("PPE/010.LST"), "");
  WriteFileBytes(BoardFile("BLT9"), "old\r\n");
  PtySession session(Options({"PPE", "BLT9"}));
  ASSERT_TRUE(session.WaitForText("Hit any key to return to system")) << session.screen().Dump();
  const VtermScreen& screen = session.screen();
  const int colours[] = {11, 14, 15};
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(TrimRight(screen.RowText(row)), kBanner[row - 1]) << screen.Dump();
    // Column 30 lies within the centred text of all three lines, so the colour is that of a
    // written cell.
    EXPECT_EQ(screen.Foreground(row, 30), colours[row - 1]) << row;
  }
  for (int door = 1; door <= 9; ++door) {
    // Three banner rows put door n on row 3 + n; the ninth ends on row 12, and the report follows
    // on 13.
    EXPECT_EQ(TrimRight(screen.RowText(3 + door)), kSampleNames[door - 1]) << screen.Dump();
    EXPECT_EQ(screen.Foreground(3 + door, 1), 15) << door;
  }
  EXPECT_EQ(TrimRight(screen.RowText(13)), "Input past end of file in module ZOLMABLT at ReadStatsItem")
      << screen.Dump();
  EXPECT_EQ(TrimRight(screen.RowText(14)), "File: PPE\\010.lst") << screen.Dump();
  // Index 9 is door 10, whose usage file is the empty one: the failure has to come before its name
  // is shown.
  EXPECT_FALSE(screen.Contains(kSampleNames[9])) << screen.Dump();
  // The program waits at its prompt until this key, which keeps the screen still for the checks
  // above.
  session.Send(" ");
  ASSERT_TRUE(session.WaitForExit().has_value());
  EXPECT_EQ(session.ExitCode(), 255);
  EXPECT_TRUE(session.SettingsRestored());
  EXPECT_EQ(ReadFileBytes(BoardFile("BLT9")), "old\r\n");
}

TEST_F(BulletinEndToEnd, SampleBoardWithOutputToAFile) {
  Outcome outcome = RunWithOutputToFile(board, {"PPE", "BLT9"});
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  std::vector<std::string> lines;
  // Blank lines are dropped, so spacing is free, but comparing whole lists fixes order and number:
  // 3 banner lines, 21 names and the farewell make 25.
  for (const std::string& line : Lines(outcome.output, "\n")) {
    std::string text = TrimRight(line);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (!text.empty()) lines.push_back(text);
  }
  std::vector<std::string> expected(std::begin(kBanner), std::end(kBanner));
  expected.insert(expected.end(), std::begin(kSampleNames), std::end(kSampleNames));
  expected.push_back("Bye!");
  EXPECT_EQ(lines, expected) << outcome.output;
  EXPECT_EQ(outcome.output.find('\x1b'), std::string::npos) << "escape sequences in plain output";
  EXPECT_EQ(Lines(ReadFileBytes(BoardFile("BLT9")), "\r\n").size(), 5u + std::size(kSampleNames));
}

// A quoted usage folder with a blank in its name is one name: its usage
// files are read, and the bulletin goes where the second argument says.
TEST_F(BulletinEndToEnd, AQuotedFolderWithABlankIsOneName) {
  std::filesystem::rename(BoardFile("PPE"), BoardFile("My Board"));
  Outcome outcome = RunWithOutputToFile(board, {"My Board", "BLT9"});
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_EQ(outcome.output.find("warning"), std::string::npos) << outcome.output;
  const std::vector<std::string> lines = Lines(ReadFileBytes(BoardFile("BLT9")), "\r\n");
  ASSERT_EQ(lines.size(), 5u + std::size(kSampleNames));
  EXPECT_EQ(lines[5], "@X0F  1 @X0BEmber Knight: Legends of the Hollow      @X0C     12-21-26@X0D          143");
  EXPECT_FALSE(std::filesystem::exists(BoardFile("Board\\PPE BLT9")));
}

TEST_F(BulletinEndToEnd, ExitStatusAndMessageOfEachEnd) {
  struct Case {
    const char* what;
    std::function<void(const std::string& board)> setUp;
    std::vector<std::string> arguments;
    int status;
    std::string shown;
    // The report's file line, as the program names the file; empty: none.
    std::string file;
    bool asNobody = false;
  };
  namespace fs = std::filesystem;
  // File names are expected as typed, so "ppe" gives ppe\005.lst. The read-only row runs without
  // asNobody and so expects the access error even for root, whom the mode bits alone would not
  // stop.
  const Case cases[] = {
      {"no arguments", [](const std::string&) {}, {}, 0, "Missing command line options", ""},
      {"one word", [](const std::string&) {}, {"PPE"}, 0, "Missing command line options", ""},
      {"a word and blanks", [](const std::string&) {}, {"PPE", "  "}, 0,
       "Missing Path and bulletin name to be created", ""},
      {"no catalogue", [](const std::string& b) { fs::remove(b + "/zolma.cfg"); }, {"PPE", "BLT9"}, 255,
       "File not found in module ZOLMABLT at LoadDoorNames", "zolma.cfg"},
      {"usage file without an item", [](const std::string& b) { WriteFileBytes(b + "/PPE/005.LST", "   "); },
       {"ppe", "BLT9"}, 255, "Input past end of file in module ZOLMABLT", "ppe\\005.lst"},
      {"unreadable usage file",
       [](const std::string& b) {
         // Nobody gets full rights to the folder and the bulletin, so that only the mode of
         // 005.LST can cause the refusal.
         chmod(b.c_str(), 0777);
         chmod((b + "/BLT9").c_str(), 0666);
         chmod((b + "/PPE/005.LST").c_str(), 0);
       },
       {"PPE\\", "BLT9"}, 255, "Permission denied in module ZOLMABLT", "PPE\\005.lst", true},
      {"bulletin folder missing", [](const std::string&) {}, {"PPE", "GEN/BLT9"}, 255,
       "Path not found in module ZOLMABLT", "GEN/BLT9"},
      {"read-only bulletin", [](const std::string& b) { chmod((b + "/BLT9").c_str(), 0444); }, {"PPE", "BLT9"}, 255,
       "Path/File access error in module ZOLMABLT", "BLT9"},
      {"bulletin is a folder", [](const std::string& b) { fs::create_directories(b + "/GEN/BLT9"); },
       {"PPE", "gen/blt9"}, 255, "Path/File access error in module ZOLMABLT", "gen/blt9"},
      {"usage folder missing", [](const std::string&) {}, {"NOWHERE", "NEW"}, 0, "Bye!", ""},
  };
  for (const Case& c : cases) {
    // Each case has its own folder; a changed mode or a removed catalogue would otherwise carry
    // over to the next.
    TempFolder caseFolder;
    CopyTree(kBoard, "board");
    const std::string caseBoard = caseFolder.Path() + "/board";
    WriteFileBytes(caseBoard + "/BLT9", "old\r\n");
    c.setUp(caseBoard);
    Outcome outcome = RunWithOutputToFile(caseBoard, c.arguments, c.asNobody);
    EXPECT_EQ(outcome.status, c.status) << c.what << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.shown), std::string::npos) << c.what << "\n" << outcome.output;
    if (c.file.empty()) {
      EXPECT_EQ(outcome.output.find("File:"), std::string::npos) << c.what << "\n" << outcome.output;
    } else {
      // The file's line comes right under the report's own line.
      const std::size_t report = outcome.output.find(c.shown);
      // Nothing may follow the file line. If the report is missing, both searches give npos, npos
      // + 1 wraps to 0, and the whole output is compared instead of substr throwing.
      const std::size_t lineEnd = outcome.output.find('\n', report);
      EXPECT_EQ(outcome.output.substr(lineEnd + 1), "File: " + c.file + "\n") << c.what;
    }
    EXPECT_EQ(outcome.output.find("Hit any key"), std::string::npos) << c.what;
    EXPECT_EQ(ReadFileBytes(caseBoard + "/BLT9"), "old\r\n") << c.what;
  }
}

}  // namespace
}  // namespace zolma
