// Files that went bad in ways only a POSIX system makes: a pipe for the
// catalogue, a sparse file of a gigabyte, rights the program lacks; each
// gives a clear message, never a hang or a lost catalogue.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bulletin/bulletin_run.hpp"
#include "bulletin/usage_file.hpp"
#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "editor/editor_harness.hpp"
#include "support/pty_session.hpp"
#include "support/scripted_device.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

constexpr char kLimitedRun[] = ZOLMA_TEST_PROGRAMS_DIR "/limited_run";

// What this process has read so far, in bytes ("rchar" of /proc/self/io),
// or no value where the system does not tell.
std::optional<std::uint64_t> BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string name;
  std::uint64_t count = 0;
  while (io >> name >> count) {
    if (name == "rchar:") return count;
  }
  return std::nullopt;
}

// Makes a sparse file of the size: it reads as NUL bytes and takes no room.
void WriteSparseFile(const std::string& name, off_t size) {
  WriteFileBytes(name, "");
  ASSERT_EQ(truncate(name.c_str(), size), 0);
}

// Rights that the superuser would override: the program runs as an ordinary
// user when the tests run as the superuser.
class WithoutRights : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
  }

  PtyOptions Program(std::vector<std::string> program) const {
    PtyOptions options;
    options.argv = {kLimitedRun, "--unprivileged"};
    options.argv.insert(options.argv.end(), program.begin(), program.end());
    options.cwd = folder.Path();
    return options;
  }

  TempFolder folder;
};
// A pipe would block the first read until some other program wrote to it.
TEST(BadCatalogue, PipeNamedLikeTheCatalogueIsReportedAtOnce) {
  TempFolder folder;
  ASSERT_EQ(mkfifo("zolma.cfg", 0644), 0);
  {
    testing::EditorBench bench{"Q\n\n"};
    EXPECT_THROW(bench.editor.Run(), RunFailure);
  }
  ScriptedDevice device;
  TextConsole console(device);
  try {
    BulletinRun(console, "PPE BLT").Run();
    ADD_FAILURE() << "the bulletin generator read a pipe as its catalogue";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), "Path/File access error");
  }
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.cfg"}));
}

// A sparse file reads as NUL bytes, which make one plain item as long as
// the file: it is kept only up to the limit, and read no further.
TEST(BadUsageFile, SparseGigabyteEndsItsItemAtTheLimit) {
  // The reader may take one buffer beyond the limit, never the file.
  constexpr std::uint64_t kMostRead = 2 * kUsageItemLimit;
  if (!BytesReadSoFar()) GTEST_SKIP() << "this system does not count the bytes a process reads";
  TempFolder folder;
  {
    // Small enough that a reader going on to the end soon shows it.
    WriteSparseFile("eight.lst", 8 * kUsageItemLimit);
    const std::uint64_t before = *BytesReadSoFar();
    EXPECT_EQ(ReadStatsItem("eight.lst"), std::string(kUsageItemLimit, '\0'));
    ASSERT_LE(*BytesReadSoFar() - before, kMostRead) << "read on beyond the item's limit";
  }

  WriteFileBytes("zolma.cfg", testing::SampleCatalogue(2));
  WriteFileBytes("PPE/002.lst", "01-15-96 23\r\n");
  WriteSparseFile("PPE/001.lst", 1LL << 30);
  ScriptedDevice device;
  TextConsole console(device);
  BulletinRun run(console, "PPE BLT");
  const std::uint64_t before = *BytesReadSoFar();
  EXPECT_EQ(run.Run(), 0);
  EXPECT_LE(*BytesReadSoFar() - before, kMostRead + 64 * 1024) << "the catalogue, two usage files";
  BulletinTable doors;
  LoadDoorNames(doors);
  ASSERT_EQ(doors.rowCount(), 2);
  doors.rows[0].lastUsedText = std::string(13, ' ');
  doors.rows[0].timesText = std::string(12, ' ') + "0";
  doors.rows[1].lastUsedText = "     01-15-96";
  doors.rows[1].timesText = std::string(11, ' ') + "23";
  EXPECT_EQ(ReadFileBytes("BLT"), BulletinBytes(doors));
}

TEST_F(WithoutRights, UnreadableCatalogueIsReported) {
  const std::string catalogue = testing::SampleCatalogue(3);
  WriteFileBytes("zolma.cfg", catalogue);
  chmod("zolma.cfg", 0);
  struct Case {
    std::string_view name;
    std::vector<std::string> program;
    std::string_view message;
  };
  const Case cases[] = {
      {"editor", {ZOLMAED3_PATH}, "Permission denied in module ZOLMAED3"},
      {"bulletin", {ZOLMABLT_PATH, "PPE", "BLT"}, "Permission denied in module ZOLMABLT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(Program(c.program));
    ASSERT_TRUE(session.WaitForText(c.message)) << session.screen().Dump();
    ASSERT_TRUE(session.WaitForText("Hit any key to return to system")) << session.screen().Dump();
    EXPECT_TRUE(session.screen().Contains("File: zolma.cfg")) << session.screen().Dump();
    session.Send(" ");
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.ExitCode(), 255);
    EXPECT_TRUE(session.SettingsRestored());
  }
  chmod("zolma.cfg", 0644);
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), catalogue);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.cfg"}));
}

TEST_F(WithoutRights, ReadOnlyBoardFolderAtSaveTimeAsksAgain) {
  const std::string catalogue = testing::SampleCatalogue(3) +
                                testing::CatalogueText(testing::MakeDoor("deleted", "", "1", false, " ", "D"));
  WriteFileBytes("zolma.cfg", catalogue);
  chmod("zolma.cfg", 0666);
  PtySession session(Program({ZOLMAED3_PATH}));
  ASSERT_TRUE(session.WaitForText("Q)uit")) << session.screen().Dump();
  ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
  session.Send("Q\r");
  ASSERT_TRUE(session.WaitForText("Do you wish to save this session (Y/n)")) << session.screen().Dump();
  session.Send("\r");
  ASSERT_TRUE(session.WaitForText("ZOLMA.CFG was not saved: Path/File access error")) << session.screen().Dump();
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), catalogue);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{".zolma.lck", "zolma.bak", "zolma.cfg"}));

  ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
  session.Send("\r");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), testing::SampleCatalogue(3));
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.bak", "zolma.cfg"}));
}

}  // namespace
}  // namespace zolma
