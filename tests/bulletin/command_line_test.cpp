/*
 * Follows a command from the program's arguments to the stats folder and the bulletin name.
 * CommandText joins the arguments into one text, CommandOfArguments also keeps where a first
 * argument with blanks in it ends, and SplitCommandLine cuts the result in two. The split gives
 * either a CommandLine or a CommandLineFault, so the tests check which one is held before they
 * take it out.
 */
#include "bulletin/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zolma {
namespace {

TEST(CommandText, JoinsTheArgumentsWithOneBlank) {
  struct Case {
    std::vector<const char*> arguments;
    std::string text;
  };
  // Blanks at the front of the joined text go, and so do empty first arguments, while blanks at
  // the end stay. In "ppe   blt9  " the three blanks in the middle are the joining one and the two
  // of the argument itself.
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
    // The count includes the program's name, so it is 1 when there are no arguments. No null
    // pointer closes this array: the count alone bounds it.
    std::vector<const char*> argv = {"zolmablt"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(CommandText(static_cast<int>(argv.size()), argv.data()), c.text) << c.text;
  }
}

TEST(CommandOfArguments, AFirstArgumentWithABlankIsTheFolderWhole) {
  struct Case {
    std::vector<std::string> arguments;  // after the program's name
    std::string statsDir;
    std::string bulletinPath;
  };
  const Case cases[] = {
      {{"C:\\My Board\\PPE", "BLT9"}, "C:\\My Board\\PPE\\", "BLT9"},
      {{"My Board/PPE", "My Bulletins/BLT9"}, "My Board/PPE\\", "My Bulletins/BLT9"},
      {{"C:\\My Board\\PPE\\", "BLT9"}, "C:\\My Board\\PPE\\", "BLT9"},
      {{"", "  My Board", "BLT9"}, "My Board\\", "BLT9"},
      {{"My Board", "  BLT9  "}, "My Board\\", "BLT9  "},
      // Unquoted, the first blank still ends the folder.
      {{"A", "B", "C"}, "A\\", "B C"},
      {{"PPE", "GEN BLT9"}, "PPE\\", "GEN BLT9"},
      {{"  ppe", "blt9"}, "ppe\\", "blt9"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"zolmablt"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    auto split = SplitCommandLine(CommandOfArguments(arguments));
    // ASSERT rather than EXPECT, because std::get throws when the variant holds the other type.
    ASSERT_TRUE(std::holds_alternative<CommandLine>(split)) << c.statsDir;
    EXPECT_EQ(std::get<CommandLine>(split), (CommandLine{c.statsDir, c.bulletinPath})) << c.statsDir;
  }

  // In the first row the only blank lies inside the folder's argument, so it does not count as the
  // one that ends the folder.
  const struct {
    std::vector<std::string> arguments;
    CommandLineFault fault;
  } faults[] = {
      {{"zolmablt", "PPE BLT9"}, CommandLineFault::kNoBlank},  // one quoted name: the folder alone
      {{"zolmablt", "My Board", ""}, CommandLineFault::kEmptyName},
      {{"zolmablt", "My Board", "   "}, CommandLineFault::kEmptyName},
  };
  for (const auto& c : faults) {
    auto split = SplitCommandLine(CommandOfArguments(c.arguments));
    ASSERT_TRUE(std::holds_alternative<CommandLineFault>(split)) << c.arguments[1];
    EXPECT_EQ(std::get<CommandLineFault>(split), c.fault) << c.arguments[1];
  }
  EXPECT_EQ(CommandOfArguments({"zolmablt"}), BulletinCommand(""));
  // 8 is the length of "My Board": the split looks for its blank from there on.
  EXPECT_EQ(CommandOfArguments({"zolmablt", "My Board", "BLT9"}), BulletinCommand("My Board BLT9", 8));
}

TEST(SplitCommandLine, GivesTheFolderAndTheBulletinName) {
  struct Case {
    std::string commandText;
    std::string statsDir;
    std::string bulletinPath;
  };
  // The first blank ends the folder, the blanks right after it are skipped, and the rest is the
  // name with its inner and trailing blanks. The folder gets a backslash unless it ends in one,
  // even after a path written with slashes. A tab is no blank and stays in the folder.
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
