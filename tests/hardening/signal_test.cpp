// Signals that reach the real editor while it waits at the line editor: the
// terminal's settings come back as they were, and nothing half-written stays.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/editor_harness.hpp"
#include "support/pty_session.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

constexpr char kLimitedRun[] = ZOLMA_TEST_PROGRAMS_DIR "/limited_run";
constexpr std::string_view kSavePrompt = "Do you wish to save this session (Y/n)";

// Where the editor is brought to wait for an answer, and how.
struct Place {
  std::string_view name;
  std::string_view keys;  // from the command bar
  std::string_view shown;
};
constexpr Place kPlaces[] = {
    {"at the save prompt", "Q\r", kSavePrompt},
    {"half way through a description", "A\rHalf a name", "Half a name"},
};

class EditorSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes("zolma.cfg", catalogue);
  }

  PtyOptions Editor(bool asJob = false) const {
    PtyOptions options;
    options.argv = asJob ? std::vector<std::string>{kLimitedRun, "--job", ZOLMAED3_PATH}
                         : std::vector<std::string>{ZOLMAED3_PATH};
    options.cwd = folder.Path();
    return options;
  }

  // Nothing written but the backup taken at the start.
  void ExpectFilesAsBefore() {
    EXPECT_EQ(ReadFileBytes("zolma.cfg"), catalogue);
    EXPECT_EQ(ReadFileBytes("zolma.bak"), catalogue);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.bak", "zolma.cfg"}));
  }

  TempFolder folder;
  const std::string catalogue =
      testing::SampleCatalogue(5) + testing::CatalogueText(testing::MakeDoor("deleted", "", "1", false, " ", "D"));
};

TEST_F(EditorSignals, EndingSignalsGiveTheTerminalBack) {
  const int signals[] = {SIGTERM, SIGHUP, SIGINT};
  for (const Place& place : kPlaces) {
    for (int signalNumber : signals) {
      SCOPED_TRACE(std::string(place.name) + ", signal " + std::to_string(signalNumber));
      PtySession session(Editor());
      ASSERT_TRUE(session.WaitForText("Q)uit")) << session.screen().Dump();
      session.Send(place.keys);
      ASSERT_TRUE(session.WaitForText(place.shown)) << session.screen().Dump();
      EXPECT_FALSE(session.SettingsRestored());
      session.Signal(signalNumber);
      ASSERT_TRUE(session.WaitForExit());
      EXPECT_EQ(session.ExitCode(), 128 + signalNumber);
      EXPECT_TRUE(session.SettingsRestored());
      ExpectFilesAsBefore();
    }
  }
}

template <typename Condition>
bool Eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST_F(EditorSignals, StopAndContinueGiveTheTerminalBackAndTakeItAgain) {
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.name);
    PtySession session(Editor(true));
    ASSERT_TRUE(session.WaitForText("Q)uit")) << session.screen().Dump();
    const pid_t editor = FirstChild(session.pid());
    ASSERT_GT(editor, 0);
    session.Send(place.keys);
    ASSERT_TRUE(session.WaitForText(place.shown)) << session.screen().Dump();

    kill(editor, SIGTSTP);
    ASSERT_TRUE(WaitForProcessState(editor, 'T')) << "not stopped";
    EXPECT_TRUE(session.SettingsRestored());
    kill(editor, SIGCONT);
    EXPECT_TRUE(Eventually([&] { return !session.SettingsRestored(); })) << "raw mode not taken again";
    ASSERT_TRUE(session.WaitForText(place.shown)) << session.screen().Dump();

    // The wait goes on where it was: end the session without saving.
    if (place.shown != kSavePrompt) {
      session.Send("\r\r\r\r\r\r\r");
      ASSERT_TRUE(session.WaitForText("Q)uit")) << session.screen().Dump();
      session.Send("Q\r");
      ASSERT_TRUE(session.WaitForText(kSavePrompt)) << session.screen().Dump();
    }
    session.Send("n\r");
    ASSERT_TRUE(session.WaitForExit()) << session.screen().Dump();
    EXPECT_EQ(session.ExitCode(), 0);
    EXPECT_TRUE(session.SettingsRestored());
    ExpectFilesAsBefore();
  }
}

// Where no shell keeps the job (its process group is orphaned) the system
// drops the stop: the editor goes on at once, and must not go on with the
// terminal's settings given back, echoing keys and waiting for whole lines.
TEST_F(EditorSignals, StopThatNeverComesLeavesTheTerminalRaw) {
  PtySession session(Editor());
  ASSERT_TRUE(session.WaitForText("Q)uit")) << session.screen().Dump();
  session.Send("Q\r");
  ASSERT_TRUE(session.WaitForText(kSavePrompt)) << session.screen().Dump();
  session.Signal(SIGTSTP);
  session.WaitForQuiet();
  EXPECT_NE(ProcessState(session.pid()), 'T');
  EXPECT_TRUE(Eventually([&] { return !session.SettingsRestored(); })) << "left in the terminal's own mode";
  ASSERT_TRUE(session.WaitForText(kSavePrompt)) << session.screen().Dump();
  session.Send("n\r");
  ASSERT_TRUE(session.WaitForExit()) << session.screen().Dump();
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_TRUE(session.SettingsRestored());
  ExpectFilesAsBefore();
}

}  // namespace
}  // namespace zolma
