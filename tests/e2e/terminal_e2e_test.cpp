// The real programs on terminals as sysops have them: a UTF-8 terminal or a
// PC-font one whatever the locale says, one that never answers a query, one
// smaller than the screen; and where the shell's prompt comes after each end.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "support/pty_session.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

using std::chrono::milliseconds;

const std::string kBoard = std::string(ZOLMA_SOURCE_DIR) + "/examples/board";
constexpr std::string_view kQuestion = "\x1b[6n";
constexpr std::string_view kBar = "Enter A)dd";

bool Blank(const std::string& row) { return row.find_first_not_of(' ') == std::string::npos; }

// The cursor stands at the start of the line after the last row that holds
// anything, every row from it down blank.
void ExpectPromptLine(const VtermScreen& screen) {
  const int row = screen.CursorRow();
  EXPECT_EQ(screen.CursorColumn(), 1) << screen.Dump();
  for (int r = row; r <= screen.rows(); ++r) EXPECT_TRUE(Blank(screen.RowText(r))) << r << "\n" << screen.Dump();
  if (row > 1) {
    EXPECT_FALSE(Blank(screen.RowText(row - 1))) << screen.Dump();
  }
}

struct Terminal {
  const char* what;
  std::optional<std::string> lang;  // no value: LANG unset
  const char* charset;              // ZOLMA_CHARSET, or nullptr
  bool cp437Font;
  bool answers;
};

PtyOptions EditorOn(const Terminal& terminal, const std::string& folder) {
  PtyOptions options;
  options.argv = {ZOLMAED3_PATH};
  options.cwd = folder;
  options.env.push_back({"LANG", terminal.lang});
  if (terminal.charset) options.env.push_back({"ZOLMA_CHARSET", std::string(terminal.charset)});
  options.cp437Font = terminal.cp437Font;
  options.answers = terminal.answers;
  return options;
}

TEST(CharsetFromTheTerminal, TheAnswerDecidesTheLocaleStandsWithoutOne) {
  struct Case {
    Terminal terminal;
    bool asks;
    bool utf8;
  };
  const Case cases[] = {
      {{"a UTF-8 terminal under the C locale", "C", nullptr, false, true}, true, true},
      {{"a PC-font terminal under a UTF-8 locale", "C.UTF-8", nullptr, true, true}, true, false},
      {{"no answer: a UTF-8 locale", "C.UTF-8", nullptr, false, false}, true, true},
      {{"no answer and no locale", std::nullopt, nullptr, true, false}, true, false},
      {{"ZOLMA_CHARSET=cp437 asks nothing", "C.UTF-8", "cp437", true, true}, false, false},
      {{"ZOLMA_CHARSET=UTF-8 asks nothing", "C", "UTF-8", false, true}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal.what);
    TempFolder folder;
    const auto start = std::chrono::steady_clock::now();
    PtySession session(EditorOn(c.terminal, folder.Path()));
    ASSERT_TRUE(session.WaitForText("Press any key to Create it")) << session.screen().Dump();
    const auto tookToFirstFrame = std::chrono::steady_clock::now() - start;
    session.Send("x");
    ASSERT_TRUE(session.WaitForText(kBar)) << session.screen().Dump();
    // Both fonts show the frame's corner as the same glyph.
    EXPECT_EQ(session.screen().Character(1, 1), U'\u2554') << session.screen().Dump();

    const std::string& out = session.output();
    const std::size_t question = out.find(kQuestion);
    EXPECT_EQ(question != std::string::npos, c.asks);
    std::size_t framesFrom = 0;
    if (c.asks) {
      EXPECT_EQ(out.substr(0, question).find("\r\xC3\xA9"), question - 3) << "é in UTF-8 from the line start";
      // The question's characters are cleared before the first frame.
      const std::size_t cleared = out.find("\r\x1b[K", question);
      ASSERT_NE(cleared, std::string::npos);
      EXPECT_LT(cleared, out.find("\x1b[2J"));
      framesFrom = cleared;
      if (!c.terminal.answers) {
        EXPECT_GE(tookToFirstFrame, milliseconds(200)) << "the answer was waited for";
      }
    }
    const std::string frames = out.substr(framesFrom);
    EXPECT_EQ(frames.find("\xE2\x95\x90") != std::string::npos, c.utf8) << "UTF-8 frame lines";
    EXPECT_EQ(frames.find("\xCD\xCD\xCD") != std::string::npos, !c.utf8) << "CP437 frame lines";

    session.Send("Q\r");
    ASSERT_TRUE(session.WaitForText("Do you wish to save this session (Y/n) ? "));
    session.Send("n\r");
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.ExitCode(), 0);
    EXPECT_TRUE(session.SettingsRestored());
  }
}

// Keys typed before the answer, and after it, stay keys in their order, and
// the answer itself is never taken for one.
TEST(CharsetFromTheTerminal, KeysTypedAroundTheAnswerAreKept) {
  struct Case {
    const char* what;
    std::string typed;  // sent once the question is out
    bool utf8;
  };
  // Any key at the notice and a command that pages on, typed ahead (the
  // editor shows its screen once they are worked through, in the charset
  // the answer chose); then Q at the command bar, no save.
  const Case cases[] = {
      {"keys, the UTF-8 answer, keys", "xz\r\x1b[3;2R\x1b[3;3R\r", true},
      {"keys, the PC-font answer, keys", "xz\x1b[3;3R\x1b[3;4R\r", false},
      {"keys and no answer", "xz\r", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    PtySession session(EditorOn({c.what, "C.UTF-8", nullptr, !c.utf8, false}, folder.Path()));
    ASSERT_TRUE(session.WaitUntil(
        [&](const VtermScreen&) { return session.output().find(kQuestion) != std::string::npos; }));
    session.Send(c.typed);
    ASSERT_TRUE(session.WaitForText(kBar)) << session.screen().Dump();
    session.Send("Q\rn\r");
    ASSERT_TRUE(session.WaitForExit()) << session.screen().Dump();
    EXPECT_EQ(session.ExitCode(), 0) << session.screen().Dump();
    EXPECT_TRUE(session.screen().Contains("Do you wish to save this session (Y/n) ? n"))
        << session.screen().Dump();
    EXPECT_TRUE(FolderNames(folder.Path()).empty()) << "nothing saved";
    EXPECT_TRUE(session.SettingsRestored());
    const std::string& out = session.output();
    const std::string frames = out.substr(out.find(kQuestion));
    EXPECT_EQ(frames.find("\xE2\x95\x90") != std::string::npos, c.utf8) << "UTF-8 frame lines";
  }
}

// Keys from a file (a script at a terminal): the answer comes on the
// terminal, which is read for it, and the file's keys stay the program's.
// The file's keys are all waiting: the screen is shown once they are worked
// through, at the end of input at the command bar.
TEST(CharsetFromTheTerminal, KeysFromAFileAndTheAnswerFromTheTerminal) {
  TempFolder folder;
  const std::string keys = folder.Path() + "/keys.txt";
  WriteFileBytes(keys, "x\nz\n");
  const std::string board = folder.Path() + "/board";
  WriteFileBytes(board + "/.keep", "");
  PtyOptions options = EditorOn({"a PC-font terminal", "C.UTF-8", nullptr, true, true}, board);
  options.input = keys;
  PtySession session(options);
  ASSERT_TRUE(session.WaitForExit()) << session.screen().Dump();
  // The end of the file at the command bar ends the session as Ctrl+Break does.
  EXPECT_EQ(session.ExitCode(), 130) << session.screen().Dump();
  EXPECT_TRUE(session.screen().Contains("*Break*")) << session.screen().Dump();
  const std::string& out = session.output();
  ASSERT_NE(out.find(kQuestion), std::string::npos);
  const std::string frames = out.substr(out.find(kQuestion));
  EXPECT_NE(frames.find("\xCD\xCD\xCD"), std::string::npos) << "CP437 frame lines";
  EXPECT_EQ(frames.find("\xE2\x95"), std::string::npos) << "no UTF-8";
  EXPECT_EQ(FolderNames(board), std::vector<std::string>{".keep"}) << "nothing saved";
}

class BulletinOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyTree(kBoard, folder.Path() + "/board");
    board = folder.Path() + "/board";
  }
  PtyOptions Options(int rows, int columns) const {
    PtyOptions options;
    options.argv = {ZOLMABLT_PATH, "PPE", "BLT9"};
    options.cwd = board;
    options.rows = rows;
    options.columns = columns;
    return options;
  }

  TempFolder folder;
  std::string board;
};

// Smaller than 80 x 25 the generator draws what fits and ends by itself; a
// failure report that the terminal shows waits for its key as on a large
// one, one that it cannot show goes to standard error below the screen.
TEST_F(BulletinOnATerminal, ASmallTerminalNeverHoldsItUp) {
  struct Case {
    const char* what;
    int rows;
    int columns;
    const char* emptyUsageFile;  // or nullptr
    bool removeCatalogue;
    bool reportOnScreen;  // and so a key is waited for
    int exitCode;
  };
  const Case cases[] = {
      {"80 x 24", 24, 80, nullptr, false, false, 0},
      {"40 x 10", 10, 40, nullptr, false, false, 0},
      {"80 x 24, the last door's file fails", 24, 80, "PPE/021.lst", false, true, 255},
      {"40 x 10, the last door's file fails", 10, 40, "PPE/021.lst", false, false, 255},
      {"40 x 10, no catalogue: too wide a report", 10, 40, nullptr, true, false, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.emptyUsageFile) WriteFileBytes(board + "/" + c.emptyUsageFile, "");
    if (c.removeCatalogue) std::remove((board + "/zolma.cfg").c_str());
    PtySession session(Options(c.rows, c.columns));
    if (c.reportOnScreen) {
      ASSERT_TRUE(session.WaitForText("Hit any key to return to system")) << session.screen().Dump();
      session.Send(" ");
    }
    ASSERT_TRUE(session.WaitForExit()) << session.screen().Dump();
    EXPECT_EQ(session.ExitCode(), c.exitCode) << session.screen().Dump();
    const VtermScreen& screen = session.screen();
    EXPECT_FALSE(session.output().find("enlarge") != std::string::npos);
    EXPECT_TRUE(session.SettingsRestored());
    if (c.exitCode == 0) {
      EXPECT_EQ(screen.RowText(1).substr(0, 5), "Bye! ");
      EXPECT_EQ(screen.CursorRow(), 2);
      EXPECT_FALSE(ReadFileBytes(board + "/BLT9").empty());
    } else if (c.emptyUsageFile) {
      EXPECT_TRUE(screen.Contains("Input past end of file")) << screen.Dump();
      EXPECT_FALSE(screen.Contains("Hit any key") && !c.reportOnScreen) << screen.Dump();
    } else {
      EXPECT_TRUE(screen.Contains("File not found in module ZOLMABLT")) << screen.Dump();
    }
    ExpectPromptLine(screen);
    std::remove((board + "/BLT9").c_str());
    if (c.emptyUsageFile) std::remove((board + "/" + c.emptyUsageFile).c_str());
    if (c.removeCatalogue) CopyTree(kBoard + "/zolma.cfg", board + "/zolma.cfg");
  }
}

// The working screen shows as the run goes, not only its end: a board of
// 50,000 doors sends the names of more than one stretch of it.
TEST_F(BulletinOnATerminal, ALargeBoardShowsItsWorkAsItGoes) {
  constexpr int kDoors = 50000;
  std::string catalogue;
  for (int door = 1; door <= kDoors; ++door) {
    std::string name = "Door " + std::to_string(100000 + door).substr(1);
    name.resize(80, ' ');
    catalogue += name + "\r\n";
  }
  WriteFileBytes(board + "/zolma.cfg", catalogue);
  PtySession session(Options(25, 80));
  ASSERT_TRUE(session.WaitForExit(milliseconds(120000)));
  EXPECT_EQ(session.ExitCode(), 0);
  std::set<int> shown;
  const std::string& out = session.output();
  for (std::size_t at = out.find("Door "); at != std::string::npos; at = out.find("Door ", at + 1)) {
    const std::string digits = out.substr(at + 5, 5);
    if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() == 5) {
      shown.insert(std::stoi(digits));
    }
  }
  ASSERT_FALSE(shown.empty()) << "no door name was shown while the run went";
  EXPECT_EQ(*shown.begin(), 1) << "the first frame comes with the first door";
  EXPECT_GT(*shown.rbegin(), 100) << "later doors were shown as the run went";
  EXPECT_LT(shown.size(), std::size_t{kDoors / 10}) << "frames are paced, not one per door";
}

// Ctrl+C stops a long run at once, as the editor's Break: "*Break*", status
// 130, the bulletin there before left byte for byte, no temporary beside it,
// the terminal given back with the prompt on its own line.
TEST_F(BulletinOnATerminal, CtrlCStopsTheRunAndLeavesTheOldBulletin) {
  std::string catalogue;
  for (int door = 1; door <= 100000; ++door) {
    std::string name = "Door " + std::to_string(1000000 + door).substr(1);
    name.resize(80, ' ');
    catalogue += name + "\r\n";
  }
  WriteFileBytes(board + "/zolma.cfg", catalogue);
  const std::string old = "The bulletin of last night\r\n\x1a";
  WriteFileBytes(board + "/BLT9", old);
  const std::vector<std::string> before = FolderNames(board);
  PtySession session(Options(25, 80));
  ASSERT_TRUE(session.WaitForText("Door 00000"));
  session.Send("\x03");
  ASSERT_TRUE(session.WaitForExit(milliseconds(5000))) << "the run went on";
  EXPECT_EQ(session.ExitCode(), 130);
  EXPECT_TRUE(session.screen().Contains("*Break*")) << session.screen().Dump();
  EXPECT_EQ(ReadFileBytes(board + "/BLT9"), old);
  EXPECT_EQ(FolderNames(board), before) << "no temporary left";
  EXPECT_TRUE(session.SettingsRestored());
  ExpectPromptLine(session.screen());
  EXPECT_EQ(session.screen().RowText(session.screen().CursorRow() - 1).substr(0, 7), "*Break*")
      << session.screen().Dump();
}

// Keys from a file are the run's to ignore, not a Break: the run ends as ever.
TEST_F(BulletinOnATerminal, ACtrlCInAKeyFileIsNoBreak) {
  WriteFileBytes(folder.Path() + "/keys", "\x03\x03");
  PtyOptions options = Options(25, 80);
  options.input = folder.Path() + "/keys";
  PtySession session(options);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0) << session.screen().Dump();
  EXPECT_TRUE(session.screen().Contains("Bye!")) << session.screen().Dump();
}

// Made smaller while it runs, it goes on with what fits the new size.
TEST_F(BulletinOnATerminal, AResizeWhileItRunsRedrawsWhatFits) {
  std::string catalogue;
  for (int door = 1; door <= 50000; ++door) {
    std::string name = "Door " + std::to_string(100000 + door).substr(1);
    name.resize(80, ' ');
    catalogue += name + "\r\n";
  }
  WriteFileBytes(board + "/zolma.cfg", catalogue);
  PtySession session(Options(25, 80));
  ASSERT_TRUE(session.WaitForText("Door 00001"));
  session.Resize(10, 40);
  ASSERT_TRUE(session.WaitForExit(milliseconds(120000)));
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_EQ(session.screen().RowText(1).substr(0, 5), "Bye! ") << session.screen().Dump();
  ExpectPromptLine(session.screen());
}

// Wherever the editor ends, the shell's prompt starts on the line below the
// last row in use.
TEST(PromptLine, BelowTheScreenOnEveryWayOut) {
  struct Case {
    const char* what;
    bool catalogueIsAFolder;
    std::vector<std::pair<std::string, std::string>> steps;  // text to wait for, keys to send
    int exitCode;
  };
  const Case cases[] = {
      {"a normal end", false, {{std::string(kBar), "Q\r"}, {"Do you wish", "n\r"}}, 0},
      {"Ctrl+C at the command bar", false, {{std::string(kBar), "\x03"}}, 130},
      {"a failure report", true, {{"Hit any key to return to system", " "}}, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    CopyTree(kBoard, folder.Path() + "/board");
    const std::string board = folder.Path() + "/board";
    if (c.catalogueIsAFolder) {
      std::remove((board + "/zolma.cfg").c_str());
      CopyTree(board + "/PPE", board + "/zolma.cfg");
    }
    PtyOptions options;
    options.argv = {ZOLMAED3_PATH};
    options.cwd = board;
    PtySession session(options);
    for (const auto& [text, keys] : c.steps) {
      ASSERT_TRUE(session.WaitForText(text)) << session.screen().Dump();
      session.Send(keys);
    }
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.ExitCode(), c.exitCode) << session.screen().Dump();
    EXPECT_TRUE(session.SettingsRestored());
    ExpectPromptLine(session.screen());
    const std::string& out = session.output();
    EXPECT_EQ(out.find("\x1b>"), 0u) << "the keypad numeric first";
    EXPECT_GT(out.rfind("\x1b>"), out.rfind("\x1b[?2026l")) << "and again at the end";
  }
}

}  // namespace
}  // namespace zolma

namespace zolma {
namespace {

PtyOptions EditorOnTheBoard(const TempFolder& folder) {
  CopyTree(kBoard, folder.Path() + "/board");
  PtyOptions options;
  options.argv = {ZOLMAED3_PATH};
  options.cwd = folder.Path() + "/board";
  return options;
}

// Keys typed while the shell still had the terminal, Enter among them (which
// the terminal then turned into LF), end the editor as typed later would.
TEST(KeysOnATerminal, TypedAheadOfTheStartTheyCountAsTyped) {
  TempFolder folder;
  PtyOptions options = EditorOnTheBoard(folder);
  options.typedAhead = "q\rn\r";
  PtySession session(options);
  ASSERT_TRUE(session.WaitForExit()) << session.screen().Dump();
  EXPECT_EQ(session.ExitCode(), 0) << session.screen().Dump();
  EXPECT_TRUE(session.screen().Contains("Do you wish to save this session (Y/n) ? n")) << session.screen().Dump();
  EXPECT_TRUE(session.SettingsRestored());
}

// A slow link splits a cursor key's sequence: ESC, a pause, "[D" is still
// the key, not Esc and two letters.
TEST(KeysOnATerminal, ASequenceSplitByAPauseIsOneKey) {
  TempFolder folder;
  PtySession session(EditorOnTheBoard(folder));
  ASSERT_TRUE(session.WaitForText(kBar)) << session.screen().Dump();
  session.Send("ab");
  ASSERT_TRUE(session.WaitForText("? ab"));
  session.Send("\x1b");
  std::this_thread::sleep_for(milliseconds(60));
  session.Send("[D");
  session.Send("X");  // over the b: the left arrow leaves insert mode
  ASSERT_TRUE(session.WaitForText("? aX ")) << session.screen().Dump();
  EXPECT_FALSE(session.screen().Contains("[D")) << session.screen().Dump();
  session.Send("\x03");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 130);
}

// A ZOLMA_CHARSET not known is named below the prompt line once the
// terminal is given back; the terminal is asked instead.
TEST(KeysOnATerminal, AnUnknownCharsetSettingIsNamedAfterTheEnd) {
  TempFolder folder;
  PtyOptions options = EditorOnTheBoard(folder);
  options.env.push_back({"ZOLMA_CHARSET", std::string("latin2")});
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText(kBar)) << session.screen().Dump();
  EXPECT_FALSE(session.screen().Contains("latin2"));
  session.Send("Q\r");
  ASSERT_TRUE(session.WaitForText("Do you wish to save this session (Y/n) ? "));
  session.Send("n\r");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
  const std::string warning = "zolmaed3: ZOLMA_CHARSET \"latin2\" is not utf-8, cp437 or latin1; ignored";
  EXPECT_TRUE(session.screen().Contains(warning)) << session.screen().Dump();
  const std::string& out = session.output();
  EXPECT_GT(out.find(warning), out.rfind("\x1b[?1036l")) << "after the terminal was given back";
  EXPECT_NE(out.find("\x1b[6n"), std::string::npos) << "the terminal was asked";
}

}  // namespace
}  // namespace zolma
