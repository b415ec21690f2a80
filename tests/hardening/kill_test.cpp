// The real editor killed at random moments of a save: whenever it dies,
// "zolma.cfg" is the old catalogue or the new one, byte for byte, and the
// backup is whole; a signal that the editor can catch leaves no unfinished
// new file either. ZOLMA_KILLS sets how many kills by SIGKILL (200 unless
// given); the other signals get a quarter of that each.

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
      if (name == "zolma.cfg" || name == "zolma.bak") continue;
      EXPECT_TRUE(IsSaveTemporary(name)) << name;
      EXPECT_EQ(signalNumber, SIGKILL) << name << " left behind";
      ++temporariesLeft;
      left = true;
    }
    if (left) {
      // The next start removes what the killed save left.
      auto next = AtSavePrompt(folder.Path());
      ASSERT_TRUE(next);
      EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.bak", "zolma.cfg"}));
      next->Send("n\r");
      ASSERT_TRUE(next->WaitForExit());
    }
  }
  std::cout << kills << " kills by signal " << signalNumber << ", save of " << std::chrono::duration<double, std::milli>(saveTime).count()
            << " ms: " << oldSeen << " old, " << newSeen << " new, " << (kills - oldSeen - newSeen)
            << " other; unfinished new files left by the kill: " << temporariesLeft << "\n";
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
