// Files that other programs wrote, or that went bad: each gives the
// programs' usual behaviour or a clear message, never a crash, a hang, or a
// lost catalogue.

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

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The lines of a text file's bytes as DOS reads them: a byte 26 ends the
// file; CR LF, a lone LF and a lone CR each end a line; a last line without
// its end still counts.
std::vector<std::string> TextLinesOf(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] != '\r' && bytes[at] != '\n') {
      line += bytes[at];
      continue;
    }
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string CurrentLine(std::string_view description) {
  return testing::CatalogueText(testing::MakeDoor(description, "", "1", false, " ", "NAME"));
}

std::string ManyLines(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) bytes += testing::CatalogueText(testing::SampleDoor(n % 400 + 1));
  return bytes;
}

struct BadCatalogue {
  std::string_view name;
  std::string bytes;
  std::string_view keys;  // the sysop's answers to the editor (a key first past a byte 26 inside)
  bool unchanged;         // the editor leaves the file as it was, else it writes 80-column lines
};

std::vector<BadCatalogue> BadCatalogues() {
  const std::string nulLine =
      std::string("Door\0with\0NULs", 14) + std::string(27, '\0') + "," + std::string(23, '\0') + ",1,!,*," +
      std::string("\0\0\0\0NULS", 8) + "\r\n";
  const std::string megabyteLine(1 << 20, 'A');
  return {
      {"binary bytes, conversion declined", RandomBytes(4096, 1), " n\n", true},
      {"binary bytes, converted and saved", RandomBytes(4096, 2), " \nQ\n\n", false},
      {"NUL bytes in every field", nulLine + nulLine, "Q\n\n", true},
      {"a first line of 1 MB, converted", megabyteLine + "\r\n" + CurrentLine("Second"), "\nQ\n\n", false},
      {"a later line of 1 MB", CurrentLine("First") + megabyteLine + "\r\n", "Q\n\n", false},
      {"100,000 lines", ManyLines(100000), "Q\n\n", true},
  };
}

TEST(BadCatalogue, EditorKeepsOrRewritesItWhole) {
  for (const BadCatalogue& c : BadCatalogues()) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFileBytes("zolma.cfg", c.bytes);
    testing::EditorBench bench{c.keys};
    try {
      EXPECT_EQ(bench.editor.Run(), 0);
    } catch (const BreakRequested&) {
      ADD_FAILURE() << "the editor asked for more than the answers given:\n"
                    << testing::RowFrom(bench.device.LastFrame().screen, 23, 1, 80);
    }
    EXPECT_EQ(bench.device.KeysLeft(), 0u);
    EXPECT_EQ(ReadFileBytes("zolma.bak"), c.bytes);
    const std::string after = ReadFileBytes("zolma.cfg");
    if (c.unchanged) {
      EXPECT_EQ(after, c.bytes);
    } else {
      EXPECT_FALSE(after.empty());
      for (const std::string& line : SplitLines(after)) EXPECT_EQ(line.size(), 80u);
      EXPECT_EQ(after.substr(after.size() - 2), "\r\n");
    }
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.bak", "zolma.cfg"}));
  }
}

TEST(BadCatalogue, BulletinListsEveryLine) {
  for (const BadCatalogue& c : BadCatalogues()) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFileBytes("zolma.cfg", c.bytes);
    ScriptedDevice device;
    TextConsole console(device);
    BulletinRun run(console, "PPE BLT");
    EXPECT_EQ(run.Run(), 0);
    const std::vector<std::string> lines = TextLinesOf(c.bytes);
    ASSERT_EQ(run.table().rowCount(), static_cast<int>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(run.table().rows[i].doorName, lines[i].substr(0, 41));
    }
    EXPECT_EQ(SplitLines(ReadFileBytes("BLT")).size(), 5 + lines.size());
  }
}

TEST(BadCatalogue, FolderNamedLikeTheCatalogueIsReported) {
  TempFolder folder;
  std::filesystem::create_directory("zolma.cfg");
  WriteFileBytes("zolma.cfg/inside", "the folder's own file");
  {
    testing::EditorBench bench{"Q\n\n"};
    try {
      bench.editor.Run();
      ADD_FAILURE() << "the editor took a folder for its catalogue";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.message(), "Path/File access error");
      EXPECT_EQ(failure.files(), (std::vector<std::string>{"zolma.cfg"}));
    }
  }
  {
    ScriptedDevice device;
    TextConsole console(device);
    try {
      BulletinRun(console, "PPE BLT").Run();
      ADD_FAILURE() << "the bulletin generator read a folder as its catalogue";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.message(), "Path/File access error");
      EXPECT_EQ(failure.files(), (std::vector<std::string>{"zolma.cfg"}));
    }
  }
  EXPECT_EQ(ReadFileBytes("zolma.cfg/inside"), "the folder's own file");
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.cfg"}));
}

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

TEST(BadUsageFolder, AFileInsteadOfTheFolderGivesNoUsage) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", testing::SampleCatalogue(3));
  WriteFileBytes("PPE", "01-15-96 23\r\n");
  ScriptedDevice device;
  TextConsole console(device);
  BulletinRun run(console, "PPE BLT");
  EXPECT_EQ(run.Run(), 0);
  ASSERT_EQ(run.table().rowCount(), 3);
  for (const BulletinRow& row : run.table().rows) {
    EXPECT_EQ(row.lastUsedText, "");
    EXPECT_EQ(row.timesText, "");
  }
  EXPECT_EQ(SplitLines(ReadFileBytes("BLT")).size(), 8u);
}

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
  ASSERT_EQ(run.table().rowCount(), 2);
  EXPECT_EQ(run.table().rows[0].lastUsedText, std::string(13, ' '));
  EXPECT_EQ(run.table().rows[0].timesText, std::string(12, ' ') + "0");
  EXPECT_EQ(run.table().rows[1].lastUsedText, "     01-15-96");
}

TEST(BadUsageFile, ItemsUpToTheLimitAreWhole) {
  struct Case {
    std::string_view name;
    std::string bytes;
    std::string item;
  };
  const std::string full(kUsageItemLimit, 'x');
  const Case cases[] = {
      {"plain, at the limit", full + "\r\n", full},
      {"plain, beyond it", full + "yyyy\r\n", full},
      {"quoted, beyond it", "\"" + full + "yyyy\"", full},
      {"inner blanks beyond it", "01-15-96" + std::string(kUsageItemLimit, ' ') + "5",
       "01-15-96" + std::string(kUsageItemLimit - 8, ' ')},
      {"trailing blanks beyond it", "01-15-96 7" + std::string(2 * kUsageItemLimit, ' ') + "\r\n", "01-15-96 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFileBytes("001.lst", c.bytes);
    EXPECT_EQ(ReadStatsItem("001.lst"), c.item);
  }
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
