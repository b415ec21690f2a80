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

// One file object takes file after file of a folder: each read whole from
// its start, whatever the one before left in the buffer or ended with.
TEST(OpenIn, OneFileObjectReadsFileAfterFile) {
  TempFolder folder;
  const std::string large = std::string(70000, 'x') + "\r\nend";
  WriteFileBytes("PPE/001.LST", "one\x1a" "after the mark");
  WriteFileBytes("PPE/002.LST", large);
  WriteFileBytes("PPE/004.LST", "four");
  WriteFileBytes("PPE/005.LST", "");
  fs::create_directory("PPE/006.LST");
  WriteFileBytes("PPE/007.LST", "seven\r\n");
  const FolderFiles files(HostPath("PPE"));
  InputFile file("test");
  struct Case {
    std::string name;
    bool found;
    std::string contents;
    bool mark;
  } cases[] = {
      {"001.lst", true, "one", true},   {"002.lst", true, large, false}, {"003.lst", false, "", false},
      {"004.lst", true, "four", false}, {"005.lst", true, "", false},    {"006.lst", false, "", false},
      {"007.lst", true, "seven\r\n", false},
  };
  std::vector<FileIdentity> identities;
  for (const Case& c : cases) {
    ASSERT_EQ(file.OpenIn(files, c.name, "PPE\\" + c.name), c.found) << c.name;
    if (!c.found) continue;
    EXPECT_EQ(file.name(), "PPE\\" + c.name);
    std::string contents;
    for (std::string_view bytes = file.NextBytes(); !bytes.empty(); bytes = file.NextBytes()) contents.append(bytes);
    EXPECT_EQ(contents, c.contents) << c.name;
    EXPECT_EQ(file.EndedAtMark(), c.mark) << c.name;
    identities.push_back(file.Identity());
  }
  for (std::size_t i = 1; i < identities.size(); ++i) EXPECT_NE(identities[i], identities[i - 1]);
}

}  // namespace
}  // namespace zolma
