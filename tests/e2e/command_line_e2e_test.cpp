// The real programs' command-line forms on copies of the sample board: the
// board folder given as an argument, the catalogue exported, imported and
// checked, and a bulletin shown on a terminal read through the emulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/pty_session.hpp"
#include "support/folder_snapshot.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;

// Runs the built catalogue editor and bulletin program as a user would, from a folder other than
// the board or from the board itself, and checks exit status, messages and the files left behind.
// RunProgram serves the forms that need no terminal and keeps the two output streams apart;
// PtySession serves the editor and the shown bulletin. Line builds expected or faulty catalogue
// lines, and folder snapshots taken before and after a run prove that a refused command changed
// nothing. The tests of the shown bulletin first have the program write it.
const std::string kBoard = std::string(ZOLMA_SOURCE_DIR) + "/examples/board";

// Standard output and standard error are kept apart so that tests can require one of them to be
// empty. A status of -1 means that the program gave no exit status.
struct Outcome {
  int status = -1;
  std::string out;
  std::string error;
};

// Runs the program in the folder with standard input from a file (empty
// when none is given), standard output and standard error into files.
Outcome RunProgram(const std::string& folder, std::vector<std::string> argv, const std::string& input = "") {
  // The files lie beside the folder, not in it, so they never show up in a snapshot of the board.
  // The folder must come without a closing slash, or parent_path would give the folder itself.
  const std::string base = fs::path(folder).parent_path().string() + "/run-";
  WriteFileBytes(base + "in", input);
  pid_t child = fork();
  if (child == 0) {
    const int in = open((base + "in").c_str(), O_RDONLY);
    const int out = open((base + "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int error = open((base + "error").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    // The codes 120, 121 and 123 mark a failed set-up, change of folder or start, apart from the
    // 0, 1 and 2 expected of the programs.
    if (in < 0 || out < 0 || error < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(error, 2) < 0) _exit(120);
    if (chdir(folder.c_str()) != 0) _exit(121);
    std::vector<char*> args;
    // argv is the function's own copy, so its strings can be handed to execv as writable memory
    // without a cast.
    for (std::string& argument : argv) args.push_back(argument.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(123);
  }
  Outcome outcome;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  outcome.out = ReadFileBytes(base + "out");
  outcome.error = ReadFileBytes(base + "error");
  // Needed by the test that takes its snapshot of the parent folder itself: a file left here would
  // look like one the program made.
  for (const char* name : {"in", "out", "error"}) fs::remove(base + name);
  return outcome;
}

class CommandLineEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyTree(kBoard, "board");
    board = folder.Path() + "/board";
    // Made by a relative name and then used by its absolute path, so the current folder has to be
    // the temporary one by now.
    fs::create_directory("elsewhere");
    elsewhere = folder.Path() + "/elsewhere";
  }
  TempFolder folder;
  std::string board;
  std::string elsewhere;  // the folder the commands are typed in
};

// Four bad paths by four command forms make 16 runs, each ending with 2. The empty form would
// start the editor, so it also shows that the folder is looked at before a terminal is needed.
TEST_F(CommandLineEndToEnd, AFolderThatIsNoneEndsAtOnceAndMakesNothing) {
  WriteFileBytes("a-file", "x");
  const auto before = FolderSnapshot(folder.Path());
  for (const auto& [name, why] : {std::pair{"missing", "no such folder"}, std::pair{"missing/deeper", "no such folder"},
                                  std::pair{"a-file", "is not a folder"}, std::pair{"a-file/x", "no such folder"}}) {
    const std::string path = folder.Path() + "/" + name;
    for (const std::vector<std::string>& form : std::vector<std::vector<std::string>>{
             {}, {"--export"}, {"--check"}, {"--import", "-"}}) {
      std::vector<std::string> argv = {ZOLMAED3_PATH};
      argv.insert(argv.end(), form.begin(), form.end());
      argv.push_back(path);
      // The header gives "--import -" something well formed to read, so the path is left as the
      // one thing to complain about.
      const Outcome outcome = RunProgram(elsewhere, argv, "door,description,category,ppe,path,highlight,shortcut\r\n");
      EXPECT_EQ(outcome.status, 2) << name;
      EXPECT_EQ(outcome.out, "") << name;
      EXPECT_EQ(outcome.error, "zolmaed3: " + path + ": " + why + "\n") << name;
    }
  }
  EXPECT_EQ(FolderSnapshot(folder.Path()), before);
}

TEST_F(CommandLineEndToEnd, TheEditorEditsTheBoardItIsGiven) {
  PtyOptions options;
  options.argv = {ZOLMAED3_PATH, board};
  options.cwd = elsewhere;
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText("Ember Knight")) << session.screen().Dump();
  // The answer is sent only after the question has appeared, so that the test follows the order in
  // which the editor asks.
  session.Send("Q\r");
  ASSERT_TRUE(session.WaitForText("Do you wish to save this session")) << session.screen().Dump();
  session.Send("Y\r");
  ASSERT_TRUE(session.WaitForExit().has_value());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_TRUE(session.SettingsRestored());
  // The editor was started here with the board as an argument, so a file in this folder would mean
  // it had saved to the wrong place.
  EXPECT_EQ(FolderNames(elsewhere), std::vector<std::string>{});
  // The save left out the door marked deleted; the backup holds it.
  EXPECT_EQ(ReadFileBytes(board + "/zolma.bak"), ReadFileBytes(kBoard + "/zolma.cfg"));
  // 21 doors less the deleted one leave 20, each 80 columns and CR LF, so 1640 bytes.
  EXPECT_EQ(ReadFileBytes(board + "/zolma.cfg").size(), 20u * 82);
}

TEST_F(CommandLineEndToEnd, ExportThenImportGivesTheSameCatalogue) {
  // The sample board, and a catalogue with every byte a line can hold in its
  // descriptions, one of them marked deleted.
  std::string bytes;
  // CR and LF end a line and 26, the Ctrl-Z, ends the file, so a description cannot hold them.
  // That leaves 253 bytes.
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != '\n' && byte != '\r' && byte != 26) bytes += static_cast<char>(byte);
  }
  std::string every;
  // 253 bytes in pieces of 41 make seven doors; the last piece, from 246 on, has 7 bytes and is
  // padded. The number at / 41 stays a single digit, which keeps the shortcut field at 3 + 4 + 1 =
  // 8 columns.
  for (std::size_t at = 0; at < bytes.size(); at += 41) {
    std::string description = bytes.substr(at, 41);
    description.resize(41, ' ');
    every += description + ",C:\\PPE\\" + std::string(16, ' ') + ",5,!,&,   DOOR" + std::to_string(at / 41) + "\r\n";
  }
  every += std::string("Marked DELETED") + std::string(27, ' ') + "," + std::string(23, ' ') + ", , , ,        \r\n";
  for (const std::string& catalogue : {ReadFileBytes(kBoard + "/zolma.cfg"), every}) {
    WriteFileBytes(board + "/zolma.cfg", catalogue);
    const Outcome exported = RunProgram(elsewhere, {ZOLMAED3_PATH, "--export", board});
    ASSERT_EQ(exported.status, 0) << exported.error;
    EXPECT_EQ(exported.error, "");
    // rfind with position 0 can match only at the very start, so this tests how the output begins.
    EXPECT_EQ(exported.out.rfind("door,description,category,ppe,path,highlight,shortcut\r\n", 0), 0u);
    WriteFileBytes(elsewhere + "/doors.csv", exported.out);
    // Old and new catalogue have the same bytes here, so content cannot tell them apart. A time 30
    // hours back can: the backup must carry it, which a newly written file would not.
    const fs::file_time_type stamp = fs::last_write_time(board + "/zolma.cfg") - std::chrono::hours(30);
    fs::last_write_time(board + "/zolma.cfg", stamp);
    const Outcome imported = RunProgram(elsewhere, {ZOLMAED3_PATH, "--import", "doors.csv", board});
    EXPECT_EQ(imported.status, 0) << imported.error;
    // Each door is one line and no description holds an LF, so the LF count is the door count: 21
    // for the sample, 8 for the made one.
    const std::size_t doors = static_cast<std::size_t>(std::count(catalogue.begin(), catalogue.end(), '\n'));
    EXPECT_EQ(imported.error, "zolma.cfg: " + std::to_string(doors) + " doors written, the old one kept as zolma.bak\n");
    EXPECT_EQ(ReadFileBytes(board + "/zolma.cfg"), catalogue);
    EXPECT_EQ(ReadFileBytes(board + "/zolma.bak"), catalogue);
    EXPECT_EQ(fs::last_write_time(board + "/zolma.bak"), stamp);
    // From standard input the same.
    const Outcome piped = RunProgram(board, {ZOLMAED3_PATH, "--import", "-"}, exported.out);
    EXPECT_EQ(piped.status, 0) << piped.error;
    // This run names no folder and works on the current one, the board.
    EXPECT_EQ(ReadFileBytes(board + "/zolma.cfg"), catalogue);
  }
}

// A catalogue line with each field at its width.
std::string Line(std::string description, std::string path, char category, char ppe, char highlight,
                 std::string shortcut) {
  // resize pads a short text with blanks and cuts a long one without a word, so a test of overlong
  // fields cannot be built with this function.
  description.resize(41, ' ');
  path.resize(23, ' ');
  // The shortcut stands at the right: "FINE" gets four blanks in front. It must have at most 8
  // characters, as the unsigned subtraction would wrap to a huge count for more.
  shortcut = std::string(8 - shortcut.size(), ' ') + shortcut;
  return description + "," + path + "," + category + "," + ppe + "," + highlight + "," + shortcut + "\r\n";
}

TEST_F(CommandLineEndToEnd, ImportsWhatPythonAndSpreadsheetsWrite) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 to write the CSV";
  // The rows cover quotes and a comma inside a field, which the csv module has to quote, letters
  // outside ASCII, empty fields, and a shortcut in small letters. There is no door column, so the
  // import must do without it.
  WriteFileBytes(elsewhere + "/write.py",
                 "import csv\n"
                 "with open('doors.csv', 'w', newline='', encoding='utf-8') as f:\n"
                 "    w = csv.writer(f)\n"
                 "    w.writerow(['description', 'category', 'ppe', 'path', 'highlight', 'shortcut'])\n"
                 "    w.writerow(['Caf\\u00e9 \"Quoted\", with comma', '3', 'Y', 'C:\\\\PPE\\\\CAFE\\\\', '*', 'cafe'])\n"
                 "    w.writerow(['Box \\u2554\\u2550\\u2557 and \\u263a', '', 'N', '', '', 'BOX'])\n");
  ASSERT_EQ(std::system(("cd '" + elsewhere + "' && python3 write.py").c_str()), 0);
  const Outcome python = RunProgram(elsewhere, {ZOLMAED3_PATH, "--import", "doors.csv", board});
  EXPECT_EQ(python.status, 0) << python.error;
  // The UTF-8 text arrives in code page 437: é becomes 82, the box characters C9 CD BB and the
  // smiling face 01. Y turns into "!", N into a blank, and "cafe" into capitals.
  EXPECT_EQ(ReadFileBytes(board + "/zolma.cfg"),
            Line("Caf\x82 \"Quoted\", with comma", "C:\\PPE\\CAFE\\", '3', '!', '*', "CAFE") +
                Line("Box \xC9\xCD\xBB and \x01", "", ' ', ' ', ' ', "BOX"));

  // As a spreadsheet saves it: a byte-order mark, LF row ends, its own order
  // of columns, the door numbers not used.
  const Outcome sheet = RunProgram(elsewhere, {ZOLMAED3_PATH, "--import", "-", board},
                            "\xEF\xBB\xBFshortcut,door,description,ppe,path,category,highlight\n"
                            "TRIVIA,7,Midnight Trivia,n,,4,\n"
                            "ember,1,Ember Knight,y,C:\\PCB\\,1,^\n");
  EXPECT_EQ(sheet.status, 0) << sheet.error;
  EXPECT_EQ(sheet.error, "zolma.cfg: 2 doors written, the old one kept as zolma.bak\n");
  // The rows keep their order in the sheet: TRIVIA comes first although its door number is 7 and
  // that of EMBER is 1.
  EXPECT_EQ(ReadFileBytes(board + "/zolma.cfg"), Line("Midnight Trivia", "", '4', ' ', ' ', "TRIVIA") +
                                                     Line("Ember Knight", "C:\\PCB\\", '1', '!', '^', "EMBER"));
}

TEST_F(CommandLineEndToEnd, EveryBadFieldIsReportedAndNothingWritten) {
  WriteFileBytes(elsewhere + "/bad.csv",
                 "door,description,category,ppe,path,highlight,shortcut\r\n"
                 "1,Fine,1,Y,C:\\,*,FINE\r\n"
                 "2,An exceedingly long door description of 45 ch,1,Y,,,\r\n"
                 "3,Path,1,Y,C:\\PCB\\PPE\\TOO\\LONG\\FOR\\IT\\AB\\,,\r\n"
                 "4,Shortcut,1,Y,,,NINECHARS\r\n"
                 "5,Category,10,N,,,\r\n"
                 "6,PPE,1,yes,,,\r\n"
                 "7,Highlight,1,N,,#,\r\n"
                 "8,Euro \xE2\x82\xAC,1,N,,,\r\n");
  const auto before = FolderSnapshot(board);
  const Outcome outcome = RunProgram(elsewhere, {ZOLMAED3_PATH, "--import", "bad.csv", board});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  // All seven faults have to come in one run and in file order; an import that stopped at the
  // first would fail here.
  EXPECT_EQ(outcome.error,
            "bad.csv:3: description: 45 characters, at most 41\n"
            "bad.csv:4: path: 30 characters, at most 23\n"
            "bad.csv:5: shortcut: 9 characters, at most 8\n"
            "bad.csv:6: category: \"10\" is not 1 to 9 or empty\n"
            "bad.csv:7: ppe: \"yes\" is not Y, N or empty\n"
            "bad.csv:8: highlight: \"#\" is not *, &, ^ or empty\n"
            "bad.csv:9: description: \"\xE2\x82\xAC\" (U+20AC) is not in code page 437\n");
  EXPECT_EQ(FolderSnapshot(board), before);

  const Outcome missing = RunProgram(elsewhere, {ZOLMAED3_PATH, "--import", "none.csv", board});
  // An unreadable CSV ends with 1 like a faulty one; 2 is what a bad board folder gives.
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.error, "zolmaed3: none.csv: No such file or directory\n");
  EXPECT_EQ(FolderSnapshot(board), before);
}

// While an editor has the board open, an import writes nothing: the
// session's save would go over it, or the import over the session.
TEST_F(CommandLineEndToEnd, ImportWaitsForNoEditor) {
  const std::string csv = "description,category,ppe,path,highlight,shortcut\r\nOne door,1,N,,,ONE\r\n";
  PtyOptions options;
  options.argv = {ZOLMAED3_PATH};
  options.cwd = board;
  // Held by pointer so that the session can be destroyed before the second import.
  auto editor = std::make_unique<PtySession>(options);
  ASSERT_TRUE(editor->WaitForText("Ember Knight")) << editor->screen().Dump();
  // Taken only once the editor shows the catalogue, so whatever the open session keeps in the
  // board is in both snapshots and only the import could make a difference.
  const auto before = FolderSnapshot(board);
  const Outcome refused = RunProgram(elsewhere, {ZOLMAED3_PATH, "--import", "-", board}, csv);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.error, "zolmaed3: zolma.cfg is open in another zolmaed3 (process " + std::to_string(editor->pid()) +
                               "); nothing was written\n");
  EXPECT_EQ(FolderSnapshot(board), before);
  // Leaves without saving. The same import must now succeed, which shows that the refusal came
  // from the open session and not from the CSV.
  editor->Send("Q\rN\r");
  ASSERT_TRUE(editor->WaitForExit().has_value());
  editor.reset();
  const Outcome done = RunProgram(elsewhere, {ZOLMAED3_PATH, "--import", "-", board}, csv);
  EXPECT_EQ(done.status, 0) << done.error;
  EXPECT_EQ(ReadFileBytes(board + "/zolma.cfg"), Line("One door", "", '1', ' ', ' ', "ONE"));
}

TEST_F(CommandLineEndToEnd, CheckFindsEachProblemAndNothingInTheSampleBoard) {
  const Outcome sample = RunProgram(elsewhere, {ZOLMAED3_PATH, "--check", board});
  EXPECT_EQ(sample.status, 0) << sample.out << sample.error;
  EXPECT_EQ(sample.out + sample.error, "");

  std::string file = Line("Fine door", "C:\\PPE\\FINE\\", '1', '!', '*', "FINE");
  // The cut takes off CR LF and the last column, then CR LF is put back: 79 columns with a proper
  // end.
  file += Line("Short line", "", '2', ' ', ' ', "SHORT").substr(0, 79) + "\r\n";
  // Keeps the full 80 columns, so the missing CR is the line's one fault.
  file += Line("LF alone", "", '2', ' ', ' ', "LF").substr(0, 80) + "\n";
  std::string moved = Line("Separator", "", '2', ' ', ' ', "SEP");
  // The separator after the path: 41 + 1 + 23 columns come before it, so index 65 is column 66.
  moved[65] = '.';
  file += moved;
  // Five faults in one line, each to be reported by itself. Only "!" marks a PPE, so with "Y" the
  // door counts as none and its path is a fault as well.
  file += Line("Bad fields", "C:\\X\\", 'X', 'Y', '#', "small");
  file += Line("Same shortcut", "", '4', ' ', ' ', "FINE");
  file += Line("Last", "", '4', ' ', ' ', "LAST") + "\x1a" "junk";
  WriteFileBytes(board + "/zolma.cfg", file);
  const auto before = FolderSnapshot(board);
  const Outcome found = RunProgram(elsewhere, {ZOLMAED3_PATH, "--check", board});
  EXPECT_EQ(found.status, 1);
  // Findings go to standard output, while a catalogue that cannot be found, further down, is
  // reported on standard error.
  EXPECT_EQ(found.out,
            "zolma.cfg:2: 79 columns, not 80\n"
            "zolma.cfg:3: ends in LF alone, not CR LF\n"
            "zolma.cfg:4: separator out of place: column 66 holds \".\", not \",\"\n"
            "zolma.cfg:5: category \"X\" is not 1 to 9 or blank\n"
            "zolma.cfg:5: PPE flag \"Y\" is not \"!\" or blank\n"
            "zolma.cfg:5: highlight \"#\" is not *, &, ^ or blank\n"
            "zolma.cfg:5: PPE path \"C:\\X\\\" on a door that is no PPE\n"
            "zolma.cfg:5: shortcut \"   small\" is not in capitals\n"
            "zolma.cfg:6: shortcut \"FINE\" is door 1's too: a caller's command opens only the first\n"
            "zolma.cfg:8: a Ctrl-Z ends the file here: no reader sees the rest of this line, and a save drops it\n");
  EXPECT_EQ(found.error, "");
  EXPECT_EQ(FolderSnapshot(board), before);

  // The older layout is told by the width of the first line, and gets this one message instead of
  // a complaint about its columns.
  std::string older(56, ' ');
  WriteFileBytes(board + "/zolma.cfg", older + "\r\n");
  EXPECT_EQ(RunProgram(elsewhere, {ZOLMAED3_PATH, "--check", board}).out,
            "zolma.cfg:1: the older layout (the first line is 56 columns, not 80): the editor converts the file\n");
  fs::remove(board + "/zolma.cfg");
  const Outcome none = RunProgram(elsewhere, {ZOLMAED3_PATH, "--check", board});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.error, "zolmaed3: zolma.cfg: not found\n");
  // A check may not make the catalogue it failed to find.
  EXPECT_FALSE(fs::exists(board + "/zolma.cfg"));
}

// The sample bulletin on a terminal: each cell's glyph and colours as the
// codes of its line give them, whichever character set the terminal shows.
TEST_F(CommandLineEndToEnd, ShownBulletinThroughTheEmulator) {
  ASSERT_EQ(RunProgram(board, {ZOLMABLT_PATH, "PPE", "BLT9"}).status, 0);
  const std::string bulletin = ReadFileBytes(board + "/BLT9");
  struct Terminal {
    const char* name;
    bool cp437Font;
    int columns;
  };
  for (const Terminal& terminal : {Terminal{"UTF-8", false, 80}, Terminal{"PC font", true, 80},
                                   Terminal{"UTF-8, 60 columns", false, 60}}) {
    PtyOptions options;
    options.argv = {ZOLMABLT_PATH, "--show", "blt9"};
    options.cwd = board;
    // Enough for the 26 lines and the cursor below them; on fewer rows the screen would scroll and
    // line n would leave row n.
    options.rows = 30;
    options.columns = terminal.columns;
    options.cp437Font = terminal.cp437Font;
    // A NO_COLOR taken over from the tester's shell would remove the colours compared below.
    options.env = {{"ZOLMA_CHARSET", std::nullopt}, {"NO_COLOR", std::nullopt}};
    PtySession session(options);
    ASSERT_TRUE(session.WaitForExit().has_value()) << terminal.name;
    session.Pump();
    EXPECT_EQ(session.ExitCode(), 0) << terminal.name;
    EXPECT_TRUE(session.SettingsRestored()) << terminal.name;
    const VtermScreen& screen = session.screen();
    // Line n of the bulletin on row n; its codes give the cells' colours.
    int row = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = bulletin.find("\r\n", start)) != std::string::npos; start = end + 2) {
      ++row;
      const std::string line = bulletin.substr(start, end - start);
      // No colour yet: text before a line's first code would be compared with -1.
      int attribute = -1;
      int column = 0;
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 2, "@X") == 0) {
          // Two hexadecimal digits follow "@X", so 0F gives 15. A code has four characters and
          // fills no cell: i moves on by 3 here and by 1 in the loop.
          attribute = std::stoi(line.substr(i + 2, 2), nullptr, 16);
          i += 3;
          continue;
        }
        // The clear code fills no cell either, but its line still takes a row, which is then
        // checked to be blank.
        if (line.compare(i, 5, "@CLS@") == 0) {
          i += 4;
          continue;
        }
        // On 60 columns the comparison stops at the 61st character: the rest of a line must be cut
        // off, not wrapped.
        if (++column > terminal.columns) break;
        const std::string where = std::string(terminal.name) + " row " + std::to_string(row) + " column " +
                                  std::to_string(column);
        // The cast matters where char is signed, as bytes from 80 up, such as box characters,
        // would otherwise be compared as negative numbers.
        EXPECT_EQ(screen.Cp437(row, column), static_cast<std::uint8_t>(line[i])) << where;
        EXPECT_EQ(screen.Attribute(row, column), attribute) << where;
      }
      // Nothing wrapped onto the next row, nothing beyond the line.
      for (int after = column + 1; after <= terminal.columns; ++after) {
        EXPECT_EQ(screen.Character(row, after), U' ') << terminal.name << " row " << row << " column " << after;
      }
    }
    // Five heading lines and 21 doors. This also fails when the bulletin is empty and the loop
    // above compared nothing.
    EXPECT_EQ(row, 26) << terminal.name;
    EXPECT_EQ(screen.CursorRow(), 27) << terminal.name;
    EXPECT_EQ(screen.CursorColumn(), 1) << terminal.name;
  }
}

// Without colour (NO_COLOR, --plain) or on a terminal that cannot move its
// cursor, only the text reaches the terminal: not one escape sequence.
TEST_F(CommandLineEndToEnd, ShownWithoutColourOnATerminal) {
  ASSERT_EQ(RunProgram(board, {ZOLMABLT_PATH, "PPE", "BLT9"}).status, 0);
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
  };
  const Case cases[] = {
      {"NO_COLOR", {ZOLMABLT_PATH, "--show", "BLT9"}, {{"NO_COLOR", "1"}, {"ZOLMA_CHARSET", "utf-8"}}},
      {"--plain", {ZOLMABLT_PATH, "--plain", "--show", "BLT9"}, {{"ZOLMA_CHARSET", "utf-8"}}},
      {"TERM=dumb", {ZOLMABLT_PATH, "--show", "BLT9"}, {{"TERM", "dumb"}, {"ZOLMA_CHARSET", std::nullopt}}},
  };
  for (const Case& c : cases) {
    PtyOptions options;
    options.argv = c.argv;
    options.cwd = board;
    options.rows = 30;
    options.env = c.env;
    PtySession session(options);
    ASSERT_TRUE(session.WaitForExit().has_value()) << c.name;
    session.Pump();
    EXPECT_EQ(session.ExitCode(), 0) << c.name;
    // Looks at the raw bytes, since the emulator would take in an escape sequence and leave no
    // trace of it in the text.
    EXPECT_EQ(session.output().find('\x1b'), std::string::npos) << c.name;
    EXPECT_TRUE(session.screen().Contains("  1 Ember Knight: Legends of the Hollow           12-21-26          143"))
        << c.name << "\n" << session.screen().Dump();
    // Row 7 is door 2, and column 5 is the first letter of its name, after three columns of number
    // and a blank. In colour it would have the 0B of its code; here no colour may have reached it.
    EXPECT_EQ(session.screen().Foreground(7, 5), -1) << c.name;
  }
}

TEST_F(CommandLineEndToEnd, ShownPlainOrIntoAPipe) {
  ASSERT_EQ(RunProgram(board, {ZOLMABLT_PATH, "PPE", "BLT9"}).status, 0);
  const Outcome piped = RunProgram(board, {ZOLMABLT_PATH, "--show", "BLT9"});
  EXPECT_EQ(piped.status, 0);
  // The line feed is the row of the clear code. Into a pipe the colours stay, and the box
  // characters come as UTF-8.
  EXPECT_EQ(piped.out.rfind("\n\x1b[0;90;47m\xE2\x94\x8C\xE2\x94\x80", 0), 0u) << piped.out.substr(0, 40);
  // The codes 0F and 0B in their terminal form: the low digit gives the bright foregrounds 97 and
  // 96, the high digit 0 the black background 40.
  EXPECT_NE(piped.out.find("\x1b[0;97;40m  1 \x1b[0;96;40mEmber Knight"), std::string::npos);
  // The option stands after the file name here and before "--show" in the test above; both orders
  // have to work.
  const Outcome plain = RunProgram(board, {ZOLMABLT_PATH, "--show", "BLT9", "--plain"});
  EXPECT_EQ(plain.out.find('\x1b'), std::string::npos);
  EXPECT_NE(plain.out.find("\n  1 Ember Knight: Legends of the Hollow           12-21-26          143\n"),
            std::string::npos)
      << plain.out;
  const auto before = FolderSnapshot(board);
  // Showing a bulletin that does not exist must neither create it nor change anything else in the
  // board.
  const Outcome missing = RunProgram(board, {ZOLMABLT_PATH, "--show", "BLT8"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.error, "zolmablt: BLT8: no such file\n");
  EXPECT_EQ(FolderSnapshot(board), before);
}

}  // namespace
}  // namespace zolma
