/*
 * Checks that --help or --version, given alone, prints to the stream passed in and returns a
 * status, and that another argument list prints nothing and returns none. Most tests go through a
 * helper that builds an argument array and reads the printed text back from a temporary file. The
 * last one makes the call itself, because it needs a stream that refuses writes.
 */
#include "editor/command_line.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace zolma {
namespace {

// An empty status differs from 0: it means the arguments were not handled here, while 0 means the
// text was printed.
struct Answer {
  std::optional<int> status;
  std::string printed;
};

// Runs HandleInfoArguments on "zolmaed3" followed by the arguments, with its
// output caught in a temporary file.
Answer Handle(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {"zolmaed3"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The pointers lead into the strings of words, so that list must be complete first; adding to it
  // later could move the strings.
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  // The array ends with a null pointer as main's does, but the count passed on is that of words,
  // which leaves it out.
  argv.push_back(nullptr);

  std::FILE* out = std::tmpfile();
  EXPECT_NE(out, nullptr);
  Answer answer;
  answer.status = HandleInfoArguments(static_cast<int>(words.size()), argv.data(), out);
  // Going back to the start is also what C requires between writing a stream and reading it.
  std::rewind(out);
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, out)) > 0) {
    answer.printed.append(buffer, got);
  }
  std::fclose(out);
  return answer;
}

TEST(InfoArguments, VersionIsTheProjectVersionOnOneLine) {
  const Answer answer = Handle({"--version"});
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.printed, std::string("zolmaed3 ") + ZOLMA_VERSION + "\n");
}

TEST(InfoArguments, HelpShowsUsageAndBothOptions) {
  const Answer answer = Handle({"--help"});
  EXPECT_EQ(answer.status, 0);
  // Searching backwards from position 0 can only match at the very start, so this checks the first
  // line.
  EXPECT_EQ(answer.printed.rfind("Usage: zolmaed3\n", 0), 0u) << answer.printed;
  EXPECT_NE(answer.printed.find("--help"), std::string::npos);
  EXPECT_NE(answer.printed.find("--version"), std::string::npos);
  EXPECT_NE(answer.printed.find("zolma.cfg"), std::string::npos);
  EXPECT_EQ(answer.printed.back(), '\n');
}

TEST(InfoArguments, EveryOtherArgumentListIsLeftToTheEditor) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {""},
      {"-h"},
      {"-V"},
      {"--HELP"},
      {"--Version"},
      {"--versio"},
      {"--version="},
      {"help"},
      {"zolma.cfg"},
      {"--version", "--help"},
      {"--help", "extra"},
      {"extra", "--version"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    std::string shown;
    for (const std::string& argument : arguments) {
      // The brackets tell an empty argument, shown as [], from no argument at all.
      shown += "[" + argument + "]";
    }
    const Answer answer = Handle(arguments);
    EXPECT_FALSE(answer.status.has_value()) << shown;
    EXPECT_EQ(answer.printed, "") << shown;
  }
}

TEST(InfoArguments, OutputThatCannotBeWrittenIsNotASuccess) {
  TempFolder folder;
  WriteFileBytes("output", "");
  for (const char* option : {"--help", "--version"}) {
    std::FILE* readOnly = std::fopen("output", "r");  // every write to it fails
    ASSERT_NE(readOnly, nullptr);
    std::string program = "zolmaed3";
    std::string argument = option;
    char* argv[] = {program.data(), argument.data(), nullptr};
    EXPECT_EQ(HandleInfoArguments(2, argv, readOnly), 1) << option;
    std::fclose(readOnly);
  }
}

}  // namespace
}  // namespace zolma
