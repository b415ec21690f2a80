// Signals that reach the programs while they wait on a terminal: the small
// console programs of the tests and the real editor, each brought to where it
// waits for the sysop. The terminal's settings come back as they were, the
// screen is left so that the shell's prompt starts below it, and nothing
// half-written stays.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_harness.hpp"
#include "support/device_demo.hpp"
#include "support/pty_session.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

constexpr char kLimitedRun[] = ZOLMA_TEST_PROGRAMS_DIR "/limited_run";
constexpr std::string_view kSavePrompt = "Do you wish to save this session (Y/n)";
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};

// Keys typed, then a text waited for ("": nothing to wait for).
struct Step {
  std::string_view keys;
  std::string_view shown;
};

// The catalogue of the folder each program starts in.
std::string Catalogue() {
  return testing::SampleCatalogue(5) +
         testing::CatalogueText(testing::MakeDoor("deleted", "", "1", false, " ", "D"));
}

// Nothing written but the backup taken at the start, and the lock file,
// which an editor ended by a signal leaves (its lock ended with it).
void ExpectFilesAsBefore(const PtySession&) {
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), Catalogue());
  EXPECT_EQ(ReadFileBytes("zolma.bak"), Catalogue());
  std::vector<std::string> names = FolderNames();
  std::erase(names, ".zolma.lck");
  EXPECT_EQ(names, (std::vector<std::string>{"zolma.bak", "zolma.cfg"}));
}

// A program on the terminal and a place where it waits for the sysop.
struct Waiting {
  std::string_view name;
  std::vector<std::string> argv;
  std::string_view ready;     // on the screen once it started
  Step reach;                 // brings it to the wait
  std::vector<Step> finish;   // from the wait on, to a normal end
  std::function<void(const PtySession&)> check;  // after any end
};

const std::vector<Waiting>& Places() {
  static const std::vector<Waiting> places = {
      {"device demo at a key", {testing::kDeviceDemo}, "Device demo", {"x", "key 120"},
       {{"z", "key 122"}, {"q", ""}}, testing::ExpectDeviceDemoGaveTheTerminalBack},
      {"console demo in the line editor", {ZOLMA_TEST_PROGRAMS_DIR "/console_demo", "line"}, "Your name: ",
       {"Bo", "Your name: Bo"}, {{"b\r", "Hello, Bob."}}, nullptr},
      {"editor at the save prompt", {ZOLMAED3_PATH}, "Q)uit", {"Q\r", kSavePrompt}, {{"n\r", ""}},
       ExpectFilesAsBefore},
      {"editor half way through a description", {ZOLMAED3_PATH}, "Q)uit", {"A\rHalf a name", "Half a name"},
       {{"\r\r\r\r\r\r\r", "Q)uit"}, {"Q\r", kSavePrompt}, {"n\r", ""}}, ExpectFilesAsBefore},
  };
  return places;
}

class Signals : public ::testing::Test {
 protected:
  void SetUp() override {
    // SIGQUIT would leave a core file in the board folder.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
  }

  // The program started in a fresh board folder, at its wait.
  std::unique_ptr<PtySession> Start(const Waiting& place, bool asJob) {
    board_.emplace();
    WriteFileBytes("zolma.cfg", Catalogue());
    PtyOptions options;
    options.argv = place.argv;
    if (asJob) options.argv.insert(options.argv.begin(), {kLimitedRun, "--job"});
    options.cwd = board_->Path();
    auto session = std::make_unique<PtySession>(options);
    if (!session->WaitForText(place.ready)) {
      ADD_FAILURE() << "never ready\n" << session->screen().Dump();
      return nullptr;
    }
    session->Send(place.reach.keys);
    if (!session->WaitForText(place.reach.shown)) {
      ADD_FAILURE() << "never at the wait\n" << session->screen().Dump();
      return nullptr;
    }
    return session;
  }

  void TearDown() override { board_.reset(); }

  std::optional<TempFolder> board_;
};

TEST_F(Signals, EndingSignalsGiveTheTerminalBack) {
  for (const Waiting& place : Places()) {
    for (int signalNumber : kEndingSignals) {
      SCOPED_TRACE(std::string(place.name) + ", signal " + std::to_string(signalNumber));
      auto session = Start(place, false);
      ASSERT_TRUE(session);
      EXPECT_FALSE(session->SettingsRestored()) << "raw mode while it waits";
      session->Signal(signalNumber);
      ASSERT_TRUE(session->WaitForExit());
      EXPECT_EQ(session->ExitCode(), 128 + signalNumber);
      EXPECT_TRUE(session->SettingsRestored());
      EXPECT_TRUE(session->screen().CursorVisible());
      // The meta mode turned on at the start is off again.
      const std::string& out = session->output();
      const std::size_t off = out.rfind("\x1b[?1036l");
      ASSERT_NE(off, std::string::npos);
      EXPECT_GT(off, out.rfind("\x1b[?1036h"));
      if (place.check) place.check(*session);
    }
  }
}

// As a job that a shell started: the system never stops a process group
// that has no shell in its session (an orphaned one).
TEST_F(Signals, StopAndContinueGiveTheTerminalBackAndTakeItAgain) {
  for (const Waiting& place : Places()) {
    SCOPED_TRACE(place.name);
    auto session = Start(place, true);
    ASSERT_TRUE(session);
    const pid_t program = FirstChild(session->pid());
    ASSERT_GT(program, 0);

    kill(program, SIGTSTP);
    // A continue sent before the stop takes hold is lost, and the stop then lasts.
    ASSERT_TRUE(WaitForProcessState(program, 'T')) << "not stopped";
    EXPECT_TRUE(session->SettingsRestored());
    EXPECT_TRUE(session->screen().CursorVisible());
    kill(program, SIGCONT);
    EXPECT_TRUE(session->WaitUntil([&](const VtermScreen&) { return !session->SettingsRestored(); }))
        << "raw mode not taken again";
    ASSERT_TRUE(session->WaitForText(place.reach.shown)) << "not drawn again\n" << session->screen().Dump();

    // The wait goes on where it was.
    for (const Step& step : place.finish) {
      session->Send(step.keys);
      if (!step.shown.empty()) {
        ASSERT_TRUE(session->WaitForText(step.shown)) << session->screen().Dump();
      }
    }
    ASSERT_TRUE(session->WaitForExit()) << session->screen().Dump();
    EXPECT_EQ(session->ExitCode(), 0);
    EXPECT_TRUE(session->SettingsRestored());
    if (place.check) place.check(*session);
  }
}

// Where no shell keeps the job (its process group is orphaned) the system
// drops the stop: the editor goes on at once, and must not go on with the
// terminal's settings given back, echoing keys and waiting for whole lines.
TEST_F(Signals, StopThatNeverComesLeavesTheTerminalRaw) {
  const Waiting& atSavePrompt = Places()[2];
  auto session = Start(atSavePrompt, false);
  ASSERT_TRUE(session);
  session->Signal(SIGTSTP);
  session->WaitForQuiet();
  EXPECT_NE(ProcessState(session->pid()), 'T');
  EXPECT_TRUE(session->WaitUntil([&](const VtermScreen&) { return !session->SettingsRestored(); }))
      << "left in the terminal's own mode";
  ASSERT_TRUE(session->WaitForText(kSavePrompt)) << session->screen().Dump();
  session->Send("n\r");
  ASSERT_TRUE(session->WaitForExit()) << session->screen().Dump();
  EXPECT_EQ(session->ExitCode(), 0);
  EXPECT_TRUE(session->SettingsRestored());
  ExpectFilesAsBefore(*session);
}

}  // namespace
}  // namespace zolma
