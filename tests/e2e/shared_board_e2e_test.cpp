// The real programs on a copy of the sample board that others write to as
// well: another program appending a door while the editor is open, two
// editors at once, and a byte 26 inside the catalogue.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_session.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;

// These texts are compared with the drawn screen character by character, so a change of wording or
// of a trailing space in the programs has to be made here too.
constexpr std::string_view kChanged = "ZOLMA.CFG was changed by another program since it was read.";
constexpr std::string_view kSaveOver = "Save over it (y/N) ? ";
constexpr std::string_view kSaveQuestion = "Do you wish to save this session (Y/n) ? ";
constexpr std::string_view kGoOnOrLeave = "Press any key to go on, or Ctrl+C to leave it";

// Splits at CR LF and keeps empty lines as empty strings. Bytes after the last CR LF are not
// returned: "a\r\nb" gives only "a". A byte 26 is an ordinary character here, so lines behind it
// are still counted.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

// Cuts as well as fills: a text longer than width loses its end.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The 27 characters of the name are filled with 14 spaces to 41, and the next field is 23 spaces.
// The line end is left off, so whoever appends it must add CR LF.
const std::string kAppendedLine = Padded("Appended By Another Program", 41) + "," + Padded("", 23) + ",4, ,*,APPENDED";

// Each test gets its own copy of the board, and the sessions, being locals of the test body, are
// gone before the folder member is destroyed.
class SharedBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    board = folder.Path() + "/board";
    CopyTree(ZOLMA_SOURCE_DIR "/examples/board", board);
    original = ReadFileBytes(Cfg());
  }
  std::string Cfg() const { return board + "/zolma.cfg"; }
  std::string Bak() const { return board + "/zolma.bak"; }
  PtyOptions Editor() const {
    PtyOptions options;
    options.argv = {ZOLMAED3_PATH};
    options.cwd = board;
    return options;
  }

  TempFolder folder;
  std::string board;
  // The catalogue's bytes before any program ran, the measure for whether a backup is the right
  // one.
  std::string original;
};

TEST_F(SharedBoard, ADoorAppendedWhileTheEditorIsOpenIsAskedAbout) {
  struct Case {
    const char* name;
    std::string answer;  // to the question about the other program's file
    bool kept;
  };
  const Case cases[] = {{"N keeps the appended door", "n", true}, {"Y replaces it", "y", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share one board, so the first case's backup and catalogue must go; a backup left
    // over would satisfy the check at the end even if this editor had made none.
    fs::remove(Bak());
    WriteFileBytes(Cfg(), original);
    PtySession session(Editor());
    // The append has to wait for the command bar: written earlier, the door could be read as part
    // of the editor's own catalogue, and there would be no change to ask about.
    ASSERT_TRUE(session.WaitForText("Q)uit")) << session.screen().Dump();
    const std::string appended = original + kAppendedLine + "\r\n";
    WriteFileBytes(Cfg(), appended);
    session.Send("Q\r");
    ASSERT_TRUE(session.WaitForText(kSaveQuestion)) << session.screen().Dump();
    session.Send("\r");
    ASSERT_TRUE(session.WaitForText(kSaveOver)) << session.screen().Dump();
    // Rows and columns count from 1 but string offsets from 0, so offset 4 is column 5, the cell
    // whose colour is checked below.
    EXPECT_EQ(session.screen().RowText(12).substr(4, kChanged.size()), kChanged);
    EXPECT_EQ(session.screen().RowText(13).substr(4, kSaveOver.size()), kSaveOver);
    EXPECT_EQ(session.screen().Foreground(12, 5), 12);
    EXPECT_EQ(ReadFileBytes(Cfg()), appended);
    session.Send(c.answer + "\r");
    if (c.kept) {
      // Back at the save question, where n loses nothing of the other side.
      ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) {
        // The text alone may still stand from the first time it was asked; the cursor on row 10
        // shows that the question is waiting again.
        return s.RowText(10).substr(4, kSaveQuestion.size()) == kSaveQuestion && s.CursorRow() == 10;
      })) << session.screen().Dump();
      session.Send("n\r");
    }
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.ExitCode(), 0);
    EXPECT_TRUE(session.SettingsRestored());
    const std::vector<std::string> lines = Lines(ReadFileBytes(Cfg()));
    if (c.kept) {
      EXPECT_EQ(ReadFileBytes(Cfg()), appended);
    } else {
      // The editor's doors: the sample's 21, the one marked deleted left out.
      EXPECT_EQ(lines.size(), 20u);
      for (const std::string& line : lines) EXPECT_EQ(line.find("Appended"), std::string::npos);
    }
    // Holds for both answers: the backup dates from the editor's start, before the append, and
    // saving does not renew it.
    EXPECT_EQ(ReadFileBytes(Bak()), original);
    EXPECT_EQ(FolderNames(board), (std::vector<std::string>{"PPE", "README.md", "zolma.bak", "zolma.cfg"}));
  }
}

TEST_F(SharedBoard, TwoEditorsTheSecondIsToldAndAskedBeforeItReplacesTheFirstsSave) {
  // Different bytes from the catalogue's, so that the next check proves the first editor replaced
  // this backup.
  WriteFileBytes(Bak(), "the backup of an earlier session\r\n");
  PtySession first(Editor());
  ASSERT_TRUE(first.WaitForText("Q)uit")) << first.screen().Dump();
  EXPECT_EQ(ReadFileBytes(Bak()), original);

  PtySession second(Editor());
  const std::string told = "ZOLMA.CFG is open in another zolmaed3 (process " + std::to_string(first.pid()) + ").";
  ASSERT_TRUE(second.WaitForText(told)) << second.screen().Dump();
  EXPECT_EQ(second.screen().RowText(1).substr(0, told.size()), told);
  EXPECT_EQ(second.screen().RowText(3).substr(0, kGoOnOrLeave.size()), kGoOnOrLeave);
  second.Send(" ");
  ASSERT_TRUE(second.WaitForText("Q)uit")) << second.screen().Dump();
  // The second start made no backup: it is still the first editor's.
  EXPECT_EQ(ReadFileBytes(Bak()), original);

  // The first adds a door and saves.
  first.Send("a\r");
  // The sample holds 21 doors, so the new one is number 22.
  ASSERT_TRUE(first.WaitForText("Adding Door  22")) << first.screen().Dump();
  // Six answers, each ended by Enter; the path's last backslash is escaped and the \r after it is
  // the Enter.
  first.Send("First Editors Door\r7\ry\rC:\\PPE\\FIRST\\\r*\rfirst\r");
  ASSERT_TRUE(first.WaitForText("Is this all correct (Y/n)? ")) << first.screen().Dump();
  first.Send("\r");
  ASSERT_TRUE(first.WaitForText("Q)uit")) << first.screen().Dump();
  first.Send("Q\r");
  ASSERT_TRUE(first.WaitForText(kSaveQuestion)) << first.screen().Dump();
  first.Send("\r");
  ASSERT_TRUE(first.WaitForExit());
  EXPECT_EQ(first.ExitCode(), 0);
  const std::string firstsSave = ReadFileBytes(Cfg());
  ASSERT_NE(firstsSave.find("First Editors Door"), std::string::npos);

  // The second is asked before it replaces that; N, then n, keeps it.
  second.Send("Q\r");
  ASSERT_TRUE(second.WaitForText(kSaveQuestion)) << second.screen().Dump();
  second.Send("\r");
  ASSERT_TRUE(second.WaitForText(kSaveOver)) << second.screen().Dump();
  EXPECT_TRUE(second.screen().Contains(kChanged));
  // Enter alone takes the capital letter of (y/N), so this is a No and leads back to the save
  // question on row 10.
  second.Send("\r");
  ASSERT_TRUE(second.WaitUntil([](const VtermScreen& s) { return s.CursorRow() == 10; }))
      << second.screen().Dump();
  second.Send("n\r");
  ASSERT_TRUE(second.WaitForExit());
  EXPECT_EQ(second.ExitCode(), 0);
  EXPECT_EQ(ReadFileBytes(Cfg()), firstsSave);
  EXPECT_EQ(ReadFileBytes(Bak()), original);
  EXPECT_EQ(FolderNames(board), (std::vector<std::string>{"PPE", "README.md", "zolma.bak", "zolma.cfg"}));

  // With both gone the next start backs up what stands now, untold.
  PtySession next(Editor());
  ASSERT_TRUE(next.WaitForText("Q)uit")) << next.screen().Dump();
  // The second editor left no newer backup, and the first one's save is now the catalogue that
  // gets copied.
  EXPECT_EQ(ReadFileBytes(Bak()), firstsSave);
  next.Send("Q\rn\r");
  ASSERT_TRUE(next.WaitForExit());
}

TEST_F(SharedBoard, ACtrlZInLineFiveOfTwentyOneIsToldAndTheBackupKeepsEveryLine) {
  std::vector<std::string> lines = Lines(original);
  ASSERT_EQ(lines.size(), 21u);
  std::string cut;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    cut += i == 4 ? lines[i].substr(0, 30) + "\x1a" + lines[i].substr(30) : lines[i];
    cut += "\r\n";
  }
  WriteFileBytes(Cfg(), cut);

  {
    // Ctrl+C leaves it untouched, and writes nothing.
    PtySession session(Editor());
    ASSERT_TRUE(session.WaitForText(kGoOnOrLeave)) << session.screen().Dump();
    session.Send("\x03");
    ASSERT_TRUE(session.WaitForExit());
    // 128 plus 2, the shell's customary status for an end by interrupt.
    EXPECT_EQ(session.ExitCode(), 130);
    EXPECT_TRUE(session.SettingsRestored());
    EXPECT_EQ(ReadFileBytes(Cfg()), cut);
    // No zolma.bak in the list: the backup is made only once the notice has been passed.
    EXPECT_EQ(FolderNames(board), (std::vector<std::string>{"PPE", "README.md", "zolma.cfg"}));
  }

  PtySession session(Editor());
  ASSERT_TRUE(session.WaitForText(kGoOnOrLeave)) << session.screen().Dump();
  // 37 is the length of the expected text; the rest of the row is left unchecked.
  EXPECT_EQ(session.screen().RowText(1).substr(0, 37), "ZOLMA.CFG ends at a Ctrl-Z in line 5;");
  const std::string second = "the 16 lines after it are not shown and a save drops them.";
  EXPECT_EQ(session.screen().RowText(2).substr(0, second.size()), second);
  session.Send(" ");
  ASSERT_TRUE(session.WaitForText("Q)uit")) << session.screen().Dump();
  // The backup is the file byte for byte, with the Ctrl-Z and the lines the editor does not show.
  EXPECT_EQ(ReadFileBytes(Bak()), cut);
  EXPECT_EQ(Lines(ReadFileBytes(Bak())).size(), 21u);
  session.Send("Q\rn\r");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_EQ(ReadFileBytes(Cfg()), cut);

  // The bulletin keeps the rule, and says so once the terminal is given back.
  PtyOptions bulletin;
  bulletin.argv = {ZOLMABLT_PATH, "PPE", "BLT9"};
  bulletin.cwd = board;
  PtySession run(bulletin);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  // Wider than the terminal: it runs on into the next row.
  const std::string warning =
      "zolmablt: warning: ZOLMA.CFG ends at a Ctrl-Z in line 5; what follows it is not in the bulletin";
  // The first 80 characters end with "not " and the other 15, "in the bulletin", stand on the next
  // row, so each part is looked for by itself.
  EXPECT_TRUE(run.screen().Contains(warning.substr(0, 80))) << run.screen().Dump();
  EXPECT_TRUE(run.screen().Contains(warning.substr(80))) << run.screen().Dump();
}

}  // namespace
}  // namespace zolma
