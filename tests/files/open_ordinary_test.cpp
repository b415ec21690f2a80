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
