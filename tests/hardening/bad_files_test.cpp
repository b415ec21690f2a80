// Files that other programs wrote, or that went bad: each gives the
// programs' usual behaviour or a clear message, never a crash, a hang, or a
// lost catalogue.

#include <gtest/gtest.h>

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
#include "support/scripted_device.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {


// Only the pair CR LF ends a line here, so a lone CR or LF stays inside its line and shows up in a
// size check. A last line without its end still counts, and an end at the very end adds no empty
// line: "ab\r\ncd" and "ab\r\ncd\r\n" both give "ab" and "cd".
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
  // With no byte 26, find gives npos and substr keeps the whole text.
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] != '\r' && bytes[at] != '\n') {
      line += bytes[at];
      continue;
    }
    // Steps over the LF of a pair, so that CR LF ends one line while LF LF ends two, the second
    // empty.
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The same seed gives the same bytes on every run, so a failing case can be repeated.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string CurrentLine(std::string_view description) {
  return testing::CatalogueText(testing::MakeDoor(description, "", "1", false, " ", "NAME"));
}

// The door numbers go round from 1 to 400: n = 399 gives door 400, n = 400 gives door 1 again.
std::string ManyLines(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) bytes += testing::CatalogueText(testing::SampleDoor(n % 400 + 1));
  return bytes;
}

// The bytes are owned here because they are built at run time; the views point at literals.
struct BadCatalogue {
  std::string_view name;
  std::string bytes;
  std::string_view keys;  // the sysop's answers to the editor (a key first past a byte 26 inside)
  bool unchanged;         // the editor leaves the file as it was, else it writes 80-column lines
};

std::vector<BadCatalogue> BadCatalogues() {
  // The lengths are given because a plain literal would end at its first NUL. They add up to a
  // line of the full width, 14 + 27 + 1 + 23 + 7 + 8 = 80, which is why the editor is expected to
  // leave this file unchanged.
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
      // The scripted answers ran out while the editor still waited; row 23 of the last frame goes
      // into the message to show what it asked.
      ADD_FAILURE() << "the editor asked for more than the answers given:\n"
                    << testing::RowFrom(bench.device.LastFrame().screen, 23, 1, 80);
    }
    // A key left over would mean that an expected question was not asked.
    EXPECT_EQ(bench.device.KeysLeft(), 0u);
    // The backup holds the original bytes even where the save rewrites the catalogue.
    EXPECT_EQ(ReadFileBytes("zolma.bak"), c.bytes);
    const std::string after = ReadFileBytes("zolma.cfg");
    if (c.unchanged) {
      EXPECT_EQ(after, c.bytes);
    } else {
      EXPECT_FALSE(after.empty());
      for (const std::string& line : SplitLines(after)) EXPECT_EQ(line.size(), 80u);
      // SplitLines accepts a last line without CR LF, so the file's end needs its own check.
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
    // The expected rows come from this file's own line reader, not from the programs' loader, so a
    // line that the loader drops or splits differently shows as a difference.
    const std::vector<std::string> lines = TextLinesOf(c.bytes);
    BulletinTable doors;
    // The name is the first 41 bytes of the line, or all of a shorter one. The other two fields
    // stay empty because the folder has no usage files.
    for (const std::string& line : lines) doors.rows.push_back(BulletinRow{line.substr(0, 41), {}, {}});
    EXPECT_EQ(ReadFileBytes("BLT"), BulletinBytes(doors));
    EXPECT_EQ(SplitLines(ReadFileBytes("BLT")).size(), 5 + lines.size());
  }
}

TEST(BadCatalogue, FolderNamedLikeTheCatalogueIsReported) {
  TempFolder folder;
  std::filesystem::create_directory("zolma.cfg");
  // A file inside lets the end of the test prove that neither program removed, replaced or emptied
  // the folder.
  WriteFileBytes("zolma.cfg/inside", "the folder's own file");
  {
    testing::EditorBench bench{"Q\n\n"};
    try {
      bench.editor.Run();
      // Reached only if Run returns, since the expected failure leaves by the exception.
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

TEST(BadUsageFolder, AFileInsteadOfTheFolderGivesNoUsage) {
  TempFolder folder;
  WriteFileBytes("zolma.cfg", testing::SampleCatalogue(3));
  // "PPE" is the name given to the run as its usage folder, here taken by a plain file.
  WriteFileBytes("PPE", "01-15-96 23\r\n");
  ScriptedDevice device;
  TextConsole console(device);
  BulletinRun run(console, "PPE BLT");
  EXPECT_EQ(run.Run(), 0);
  // Three doors, none with usage data.
  BulletinTable doors;
  LoadDoorNames(doors);
  // Makes sure that the expected table really holds the three doors before the bulletin is
  // compared with it.
  ASSERT_EQ(doors.rowCount(), 3);
  EXPECT_EQ(ReadFileBytes("BLT"), BulletinBytes(doors));
  EXPECT_EQ(SplitLines(ReadFileBytes("BLT")).size(), 8u);
}

TEST(BadUsageFile, ItemsUpToTheLimitAreWhole) {
  struct Case {
    std::string_view name;
    std::string bytes;
    std::string item;
  };
  const std::string full(kUsageItemLimit, 'x');
  // The opening quote does not count towards the limit. Blanks count when more text follows them:
  // 8 characters of date and the limit less 8 blanks fill the item, and the "5" is cut off. Blanks
  // that run to the line's end are dropped, however many they are.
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

}  // namespace
}  // namespace zolma
