/*
 * Checks how the bulletin program's arguments become its settings in two steps: CommandText joins
 * argv into one text, and SplitCommandLine cuts that text into a stats folder and a bulletin path
 * or reports a fault. The split returns a variant, so the tests check which alternative it holds
 * before they read it.
 */
#include "bulletin/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zolma {
namespace {

// Blanks go from the start of the joined text but stay at its end: "", "ppe" and "blt9" join to "
// ppe blt9", which gives "ppe blt9".
TEST(CommandText, JoinsTheArgumentsWithOneBlank) {
  struct Case {
    std::vector<const char*> arguments;
    std::string text;
  };
  const Case cases[] = {
      {{}, ""},
      {{"PPE"}, "PPE"},
      {{"C:\\PCB\\PPE", "C:\\PCB\\GEN\\BLT9"}, "C:\\PCB\\PPE C:\\PCB\\GEN\\BLT9"},
      {{"ppe", "blt9"}, "ppe blt9"},
      {{"", "ppe", "blt9"}, "ppe blt9"},
      {{"  ppe", "blt9"}, "ppe blt9"},
      {{"ppe", ""}, "ppe "},
      {{"ppe", "  blt9  "}, "ppe   blt9  "},
      {{"", ""}, ""},
  };
  for (const Case& c : cases) {
    // The program's own name takes argv[0] and must not reach the text.
    std::vector<const char*> argv = {"zolmablt"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(CommandText(static_cast<int>(argv.size()), argv.data()), c.text) << c.text;
  }
}

TEST(SplitCommandLine, GivesTheFolderAndTheBulletinName) {
  struct Case {
    std::string commandText;
    std::string statsDir;
    std::string bulletinPath;
  };
  // The first blank ends the folder, further blanks before the name are skipped, and the rest is
  // the name, blanks included. A tab does not separate. The folder gains a backslash unless it
  // ends in one, even after forward slashes.
  const Case cases[] = {
      {"C:\\PCB\\PPE C:\\PCB\\GEN\\BLT9", "C:\\PCB\\PPE\\", "C:\\PCB\\GEN\\BLT9"},
      {"C:\\PCB\\PPE\\ C:\\PCB\\GEN\\BLT9", "C:\\PCB\\PPE\\", "C:\\PCB\\GEN\\BLT9"},
      {"A B C", "A\\", "B C"},
      {"A     B", "A\\", "B"},
      {"A   B   ", "A\\", "B   "},
      {"ppe blt9", "ppe\\", "blt9"},
      {"/srv/bbs/ppe /srv/bbs/gen/blt9", "/srv/bbs/ppe\\", "/srv/bbs/gen/blt9"},
      {"A\tB C", "A\tB\\", "C"},
  };
  for (const Case& c : cases) {
    auto split = SplitCommandLine(c.commandText);
    ASSERT_TRUE(std::holds_alternative<CommandLine>(split)) << c.commandText;
    EXPECT_EQ(std::get<CommandLine>(split), (CommandLine{c.statsDir, c.bulletinPath})) << c.commandText;
  }
}

TEST(SplitCommandLine, FailsWithoutABlankOrAName) {
  struct Case {
    std::string commandText;
    CommandLineFault fault;
  };
  // Blanks with nothing after them are an empty name; a tab does not count as a blank.
  const Case cases[] = {
      {"PPE", CommandLineFault::kNoBlank},
      {"PPE\tBLT9", CommandLineFault::kNoBlank},
      {"PPE ", CommandLineFault::kEmptyName},
      {"PPE      ", CommandLineFault::kEmptyName},
  };
  for (const Case& c : cases) {
    auto split = SplitCommandLine(c.commandText);
    ASSERT_TRUE(std::holds_alternative<CommandLineFault>(split)) << c.commandText;
    EXPECT_EQ(std::get<CommandLineFault>(split), c.fault) << c.commandText;
  }
}

}  // namespace
}  // namespace zolma
