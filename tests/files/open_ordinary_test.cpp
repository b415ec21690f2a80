#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;
// A board spells its usage files one way: the spelling that found one file
// is tried first for the next, and a file found learns its own.
TEST(OpenOrdinaryIn, TriesTheSpellingThatFoundTheLastFileFirst) {
  TempFolder folder;
  WriteFileBytes("PPE/001.LST", "one upper");
  WriteFileBytes("PPE/002.lst", "two lower");
  WriteFileBytes("PPE/002.LST", "two upper");
  WriteFileBytes("PPE/004.Lst", "four mixed");
  struct Step {
    std::string name;
    std::string contents;
  };
  const Step steps[] = {
      {"001.lst", "one upper"},   {"002.lst", "two upper"},  {"003.lst", "none"},
      {"002.lst", "two upper"},   {"004.lst", "four mixed"}, {"002.lst", "two lower"},
      {"002.LST", "two lower"},  // the spelling learnt comes before even the exact one
  };
  InputFile::SpellingHint hint;
  for (const Step& step : steps) {
    auto file = InputFile::OpenOrdinaryIn("PPE", step.name, "test", step.name, &hint);
    std::string bytes = "none";
    if (file) {
      bytes.clear();
      for (int byte = file->Next(); byte >= 0; byte = file->Next()) bytes.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(bytes, step.contents) << step.name;
  }
}

// The first read of a file is short; lines that end at or across its end
// come out whole.
TEST(TextLines, EndAcrossTheFirstShortRead) {
  std::vector<std::string> cases;
  for (std::size_t length : {254, 255, 256, 257, 511, 65791, 65792}) {
    cases.push_back(std::string(length, 'x'));
  }
  for (const std::string& line : cases) {
    TempFolder folder;
    WriteFileBytes("text.txt", line + "\r\nnext\r\n" + line + "\rlast");
    const std::vector<std::string> expected = {line, "next", line, "last"};
    EXPECT_EQ(ReadTextLines("text.txt", "test"), expected) << line.size();
  }
}

}  // namespace
}  // namespace zolma
