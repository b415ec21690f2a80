// The real editor killed at random moments of a save: whenever it dies,
// "zolma.cfg" is the old catalogue or the new one, byte for byte, and the
// backup is whole; a signal that the editor can catch leaves no unfinished
// new file either. The same for the backup at start-up. ZOLMA_KILLS sets how
// many kills of a save by SIGKILL (200 unless given); the other signals get a
// quarter of that each, and the backup an eighth for each of its two.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>

#include "editor/editor_harness.hpp"
#include "support/pty_session.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultKills = 200;
constexpr int kDoors = 400;
// A catalogue whose copy takes a few hundred writes of 2048 bytes.
constexpr int kBackupDoors = 10000;

int Kills() {
  const char* text = std::getenv("ZOLMA_KILLS");
  const int kills = text != nullptr ? std::atoi(text) : 0;
  return kills > 0 ? kills : kDefaultKills;
}

// The new catalogue differs from the old: the save leaves out its deleted door.
std::string OldCatalogue() {
  return testing::CatalogueText(testing::MakeDoor("Deleted in the last session", "", "1", false, " ", "GONE")) +
         testing::SampleCatalogue(kDoors);
}

// Starts the editor in the folder and brings it to the save prompt.
std::unique_ptr<PtySession> AtSavePrompt(const std::string& folder) {
  PtyOptions options;
  options.argv = {ZOLMAED3_PATH};
  options.cwd = folder;
  auto session = std::make_unique<PtySession>(options);
  if (!session->WaitForText("Q)uit")) return nullptr;
  session->Send("Q\r");
  if (!session->WaitForText("Do you wish to save this session (Y/n)")) return nullptr;
  return session;
}

void WaitFor(Clock::duration delay) {
  const auto until = Clock::now() + delay;
  while (Clock::now() < until) {
  }
}

bool IsSaveTemporary(const std::string& name) {
  return name.starts_with(".zolma.cfg.") && name.ends_with(".tmp");
}

void KillDuringSaves(int signalNumber, int kills) {
  TempFolder folder;
  const std::string old = OldCatalogue();
  const std::string saved = testing::SampleCatalogue(kDoors);

  // How long a save takes from the answer until the new catalogue stands
  // under its name, unkilled; the kills fall into twice that time.
  Clock::duration saveTime;
  {
    WriteFileBytes("zolma.cfg", old);
    struct stat before;
    ASSERT_EQ(stat("zolma.cfg", &before), 0);
    auto session = AtSavePrompt(folder.Path());
    ASSERT_TRUE(session);
    const auto start = Clock::now();
    session->Send("\r");
    struct stat now = before;
    while (now.st_ino == before.st_ino && Clock::now() - start < std::chrono::seconds(10)) {
      if (stat("zolma.cfg", &now) != 0) now = before;
    }
    saveTime = Clock::now() - start;
    ASSERT_TRUE(session->WaitForExit());
    ASSERT_EQ(ReadFileBytes("zolma.cfg"), saved);
  }

  std::mt19937 random(20261222);
  std::uniform_int_distribution<long long> delays(0, std::chrono::nanoseconds(saveTime).count() * 2);
  int oldSeen = 0;
  int newSeen = 0;
  int temporariesLeft = 0;
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    for (const std::string& name : FolderNames()) std::filesystem::remove(name);
    WriteFileBytes("zolma.cfg", old);
    auto session = AtSavePrompt(folder.Path());
    ASSERT_TRUE(session);
    session->Send("\r");
    WaitFor(std::chrono::nanoseconds(delays(random)));
    session->Signal(signalNumber);
    ASSERT_TRUE(session->WaitForExit());

    const std::string now = ReadFileBytes("zolma.cfg");
    if (now == old) {
      ++oldSeen;
    } else if (now == saved) {
      ++newSeen;
    } else {
      ADD_FAILURE() << "zolma.cfg is neither catalogue: " << now.size() << " bytes";
    }
    EXPECT_EQ(ReadFileBytes("zolma.bak"), old);
    bool left = false;
    for (const std::string& name : FolderNames()) {
      // The killed editor's lock file: its lock ended with it.
      if (name == "zolma.cfg" || name == "zolma.bak" || name == ".zolma.lck") continue;
      EXPECT_TRUE(IsSaveTemporary(name)) << name;
      EXPECT_EQ(signalNumber, SIGKILL) << name << " left behind";
      ++temporariesLeft;
      left = true;
    }
    if (left) {
      // The next start removes what the killed save left.
      auto next = AtSavePrompt(folder.Path());
      ASSERT_TRUE(next);
      EXPECT_EQ(FolderNames(), (std::vector<std::string>{".zolma.lck", "zolma.bak", "zolma.cfg"}));
      next->Send("n\r");
      ASSERT_TRUE(next->WaitForExit());
      EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.bak", "zolma.cfg"}));
    }
  }
  std::cout << kills << " kills by signal " << signalNumber << ", save of " << std::chrono::duration<double, std::milli>(saveTime).count()
            << " ms: " << oldSeen << " old, " << newSeen << " new, " << (kills - oldSeen - newSeen)
            << " other; unfinished new files left by the kill: " << temporariesLeft << "\n";
}

// The start-up backup, killed at random moments from the editor's start on:
// "zolma.bak" is the previous backup or the new copy, whole. A signal the
// editor can catch leaves no unfinished copy; what a kill outright left, the
// next start removes.
void KillDuringBackups(int signalNumber, int kills) {
  TempFolder folder;
  const std::string catalogue = testing::SampleCatalogue(kBackupDoors);
  const std::string previous = "the previous backup\r\n";
  PtyOptions options;
  options.argv = {ZOLMAED3_PATH};
  options.cwd = folder.Path();

  // When, from the start, the copy's new file appears and when it stands
  // under its name, unkilled; the kills fall around that stretch.
  Clock::duration copyBegins{};
  Clock::duration copyEnds{};
  {
    WriteFileBytes("zolma.cfg", catalogue);
    WriteFileBytes("zolma.bak", previous);
    struct stat before;
    ASSERT_EQ(stat("zolma.bak", &before), 0);
    const auto start = Clock::now();
    PtySession session(options);
    struct stat now = before;
    while (now.st_ino == before.st_ino && Clock::now() - start < std::chrono::seconds(10)) {
      if (copyBegins == Clock::duration{}) {
        for (const std::string& name : FolderNames()) {
          if (name.starts_with(".zolma.bak.")) copyBegins = Clock::now() - start;
        }
      }
      if (stat("zolma.bak", &now) != 0) now = before;
    }
    copyEnds = Clock::now() - start;
    if (copyBegins == Clock::duration{}) copyBegins = copyEnds / 2;
    ASSERT_TRUE(session.WaitForText("Q)uit")) << session.screen().Dump();
    session.Send("Q\rn\r");
    ASSERT_TRUE(session.WaitForExit());
    ASSERT_EQ(ReadFileBytes("zolma.bak"), catalogue);
  }

  std::mt19937 random(20261223);
  const auto copyTime = copyEnds - copyBegins;
  std::uniform_int_distribution<long long> delays(std::chrono::nanoseconds(copyBegins - copyTime).count(),
                                                  std::chrono::nanoseconds(copyEnds + copyTime).count());
  int previousSeen = 0;
  int newSeen = 0;
  int temporariesLeft = 0;
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    for (const std::string& name : FolderNames()) std::filesystem::remove(name);
    WriteFileBytes("zolma.cfg", catalogue);
    WriteFileBytes("zolma.bak", previous);
    {
      PtySession session(options);
      WaitFor(std::chrono::nanoseconds(delays(random)));
      session.Signal(signalNumber);
      ASSERT_TRUE(session.WaitForExit());
    }
    const std::string now = ReadFileBytes("zolma.bak");
    if (now == previous) {
      ++previousSeen;
    } else if (now == catalogue) {
      ++newSeen;
    } else {
      ADD_FAILURE() << "zolma.bak is neither backup: " << now.size() << " bytes";
    }
    EXPECT_EQ(ReadFileBytes("zolma.cfg"), catalogue);
    bool left = false;
    for (const std::string& name : FolderNames()) {
      if (name == "zolma.cfg" || name == "zolma.bak" || name == ".zolma.lck") continue;
      EXPECT_TRUE(name.starts_with(".zolma.bak.") && name.ends_with(".tmp")) << name;
      EXPECT_EQ(signalNumber, SIGKILL) << name << " left behind";
      ++temporariesLeft;
      left = true;
    }
    if (left) {
      PtySession next(options);
      ASSERT_TRUE(next.WaitForText("Q)uit")) << next.screen().Dump();
      EXPECT_EQ(FolderNames(), (std::vector<std::string>{".zolma.lck", "zolma.bak", "zolma.cfg"}));
      next.Send("Q\rn\r");
      ASSERT_TRUE(next.WaitForExit());
      EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.bak", "zolma.cfg"}));
    }
  }
  std::cout << kills << " kills by signal " << signalNumber << ", copy from "
            << std::chrono::duration<double, std::milli>(copyBegins).count() << " to "
            << std::chrono::duration<double, std::milli>(copyEnds).count() << " ms: " << previousSeen
            << " previous, " << newSeen << " new; unfinished copies left by the kill: " << temporariesLeft << "\n";
}

TEST(KilledDuringBackup, BackupIsAlwaysThePreviousOrTheNewOne) {
  for (int signalNumber : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE("signal " + std::to_string(signalNumber));
    KillDuringBackups(signalNumber, std::max(1, Kills() / 8));
  }
}

TEST(KilledDuringSave, CatalogueIsAlwaysOldOrNew) {
  struct Case {
    int signalNumber;
    int share;  // of the kills, in quarters
  };
  const Case cases[] = {{SIGKILL, 4}, {SIGTERM, 1}, {SIGHUP, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.signalNumber));
    KillDuringSaves(c.signalNumber, std::max(1, Kills() * c.share / 4));
  }
}

}  // namespace
}  // namespace zolma
