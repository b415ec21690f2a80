// The real programs under a file size limit below the size of what they
// write, with the signal for passing the limit ignored and left as it
// comes: the save fails like a full disk, the old file stays whole and no
// stray file stays; the editor shows why and asks again, the bulletin
// generator ends with status 255.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_harness.hpp"
#include "support/pty_session.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

constexpr char kLimitedRun[] = ZOLMA_TEST_PROGRAMS_DIR "/limited_run";
// Below each file written here, above nothing the programs need to start.
constexpr int kFileSizeLimit = 4096;

std::vector<std::string> LimitedArgv(bool ignoreSignal, std::vector<std::string> program) {
  std::vector<std::string> argv = {kLimitedRun, "--file-size", std::to_string(kFileSizeLimit)};
  if (ignoreSignal) argv.push_back("--ignore-xfsz");
  argv.insert(argv.end(), program.begin(), program.end());
  return argv;
}

struct Disposition {
  std::string_view name;
  bool ignored;
};
constexpr Disposition kDispositions[] = {{"signal ignored", true}, {"signal as it comes", false}};

TEST(FileSizeLimit, EditorSaveAsksAgainAndKeepsTheCatalogue) {
  for (const Disposition& d : kDispositions) {
    SCOPED_TRACE(d.name);
    TempFolder folder;
    const std::string old = testing::SampleCatalogue(120) +
                            testing::CatalogueText(testing::MakeDoor("A deleted door", "", "1", false, " ", "X"));
    ASSERT_GT(old.size(), static_cast<std::size_t>(kFileSizeLimit));
    WriteFileBytes("zolma.cfg", old);
    WriteFileBytes("zolma.bak", "the previous backup\r\n");

    PtyOptions options;
    options.argv = LimitedArgv(d.ignored, {ZOLMAED3_PATH});
    options.cwd = folder.Path();
    PtySession session(options);
    // The backup is larger than the limit too: the sysop is told at start-up
    // and the previous backup stays whole.
    ASSERT_TRUE(session.WaitForText("The backup ZOLMA.BAK could not be made: Disk full")) << session.screen().Dump();
    EXPECT_TRUE(session.screen().Contains("Press any key to go on without a backup"));
    EXPECT_EQ(ReadFileBytes("zolma.bak"), "the previous backup\r\n");
    session.Send(" ");
    ASSERT_TRUE(session.WaitForText("Q)uit")) << session.screen().Dump();
    session.Send("Q\r");
    ASSERT_TRUE(session.WaitForText("Do you wish to save this session (Y/n)")) << session.screen().Dump();
    session.Send("\r");
    ASSERT_TRUE(session.WaitForText("ZOLMA.CFG was not saved: Disk full")) << session.screen().Dump();
    EXPECT_TRUE(session.screen().Contains("Do you wish to save this session (Y/n)"));
    EXPECT_EQ(ReadFileBytes("zolma.cfg"), old);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{".zolma.lck", "zolma.bak", "zolma.cfg"}));

    session.Send("n\r");
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.ExitCode(), 0);
    EXPECT_TRUE(session.SettingsRestored());
    EXPECT_EQ(ReadFileBytes("zolma.cfg"), old);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.bak", "zolma.cfg"}));
  }
}

TEST(FileSizeLimit, BulletinEndsWithTheFailureAndKeepsTheOldOne) {
  constexpr std::string_view kOld = "the bulletin of the day before\r\n";
  for (const Disposition& d : kDispositions) {
    SCOPED_TRACE(d.name);
    TempFolder folder;
    std::string catalogue;
    for (int n = 1; n <= 300; ++n) catalogue += testing::CatalogueText(testing::SampleDoor(n));
    WriteFileBytes("zolma.cfg", catalogue);
    WriteFileBytes("PPE/001.lst", "01-15-96 23\r\n");
    WriteFileBytes("BLT", kOld);

    PtyOptions options;
    options.argv = LimitedArgv(d.ignored, {ZOLMABLT_PATH, "PPE", "BLT"});
    options.cwd = folder.Path();
    options.noInput = true;
    PtySession session(options);
    ASSERT_TRUE(session.WaitForExit()) << session.screen().Dump();
    EXPECT_EQ(session.ExitCode(), 255) << session.screen().Dump();
    EXPECT_TRUE(session.screen().Contains("Disk full in module ZOLMABLT")) << session.screen().Dump();
    EXPECT_EQ(ReadFileBytes("BLT"), kOld);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"BLT", "PPE", "zolma.cfg"}));
  }
}

}  // namespace
}  // namespace zolma
