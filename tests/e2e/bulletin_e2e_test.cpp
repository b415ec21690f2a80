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

#include "support/temp_folder.hpp"

namespace zolma {
namespace {

constexpr uid_t kNobody = 65534;
const std::string kBoard = std::string(ZOLMA_SOURCE_DIR) + "/examples/board";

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
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t found; (found = text.find(end, start)) != std::string::npos; start = found + end.size()) {
    lines.push_back(text.substr(start, found - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

struct Outcome {
  int status = -1;
  std::string output;
};

// Runs zolmablt in the folder with standard input from /dev/null and its
// output (both streams) going to a file; as nobody when asked and we are root.
Outcome RunWithOutputToFile(const std::string& folder, const std::vector<std::string>& arguments,
                            bool asNobody = false) {
  const std::string outputName = folder + "/../output.txt";
  pid_t child = fork();
  if (child == 0) {
    int input = open("/dev/null", O_RDONLY);
    int output = open(outputName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (input < 0 || output < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0) _exit(120);
    if (chdir(folder.c_str()) != 0) _exit(121);
    if (asNobody && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(122);
    std::vector<char*> argv = {const_cast<char*>(ZOLMABLT_PATH)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(ZOLMABLT_PATH, argv.data());
    _exit(123);
  }
  Outcome outcome;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  outcome.output = ReadFileBytes(outputName);
  return outcome;
}

class BulletinEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyTree(kBoard, "board");
    board = folder.Path() + "/board";
  }
  std::string BoardFile(const std::string& name) const { return board + "/" + name; }

  TempFolder folder;
  std::string board;
};



TEST_F(BulletinEndToEnd, SampleBoardWithOutputToAFile) {
  Outcome outcome = RunWithOutputToFile(board, {"PPE", "BLT9"});
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  std::vector<std::string> lines;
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

TEST_F(BulletinEndToEnd, ExitStatusAndMessageOfEachEnd) {
  struct Case {
    const char* what;
    std::function<void(const std::string& board)> setUp;
    std::vector<std::string> arguments;
    int status;
    std::string shown;
    bool asNobody = false;
  };
  namespace fs = std::filesystem;
  const Case cases[] = {
      {"no arguments", [](const std::string&) {}, {}, 0, "Missing command line options"},
      {"one word", [](const std::string&) {}, {"PPE"}, 0, "Missing command line options"},
      {"a word and blanks", [](const std::string&) {}, {"PPE", "  "}, 0,
       "Missing Path and bulletin name to be created"},
      {"no catalogue", [](const std::string& b) { fs::remove(b + "/zolma.cfg"); }, {"PPE", "BLT9"}, 255,
       "File not found in module ZOLMABLT"},
      {"usage file without an item", [](const std::string& b) { WriteFileBytes(b + "/PPE/005.LST", "   "); },
       {"PPE", "BLT9"}, 255, "Input past end of file in module ZOLMABLT"},
      {"unreadable usage file",
       [](const std::string& b) {
         chmod(b.c_str(), 0777);
         chmod((b + "/BLT9").c_str(), 0666);
         chmod((b + "/PPE/005.LST").c_str(), 0);
       },
       {"PPE", "BLT9"}, 255, "Permission denied in module ZOLMABLT", true},
      {"bulletin folder missing", [](const std::string&) {}, {"PPE", "GEN/BLT9"}, 255,
       "Path not found in module ZOLMABLT"},
      {"read-only bulletin", [](const std::string& b) { chmod((b + "/BLT9").c_str(), 0444); }, {"PPE", "BLT9"}, 255,
       "Path/File access error in module ZOLMABLT"},
      {"bulletin is a folder", [](const std::string& b) { fs::create_directories(b + "/GEN/BLT9"); },
       {"PPE", "gen/blt9"}, 255, "Path/File access error in module ZOLMABLT"},
      {"usage folder missing", [](const std::string&) {}, {"NOWHERE", "NEW"}, 0, "Bye!"},
  };
  for (const Case& c : cases) {
    TempFolder caseFolder;
    CopyTree(kBoard, "board");
    const std::string caseBoard = caseFolder.Path() + "/board";
    WriteFileBytes(caseBoard + "/BLT9", "old\r\n");
    c.setUp(caseBoard);
    Outcome outcome = RunWithOutputToFile(caseBoard, c.arguments, c.asNobody);
    EXPECT_EQ(outcome.status, c.status) << c.what << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.shown), std::string::npos) << c.what << "\n" << outcome.output;
    EXPECT_EQ(outcome.output.find("Hit any key"), std::string::npos) << c.what;
    EXPECT_EQ(ReadFileBytes(caseBoard + "/BLT9"), "old\r\n") << c.what;
  }
}

}  // namespace
}  // namespace zolma
