// Opening a usage file among links, pipes, folders without rights, and names
// that differ only by case, which a case-blind file system cannot hold.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "support/ordinary_user.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;

// What the opened file holds, or "none" when nothing was opened.
std::string Contents(const std::string& folder, const std::string& name) {
  auto file = InputFile::OpenOrdinaryIn(folder, name, "test", name);
  if (!file) return "none";
  std::string bytes;
  for (int byte = file->Next(); byte >= 0; byte = file->Next()) bytes.push_back(static_cast<char>(byte));
  return bytes;
}

TEST(OpenOrdinaryIn, TakesTheExactSpellingThenTheFirstInByteOrder) {
  TempFolder folder;
  WriteFileBytes("PPE/001.lst", "exact lower");
  WriteFileBytes("PPE/001.LST", "upper");
  WriteFileBytes("PPE/002.LST", "upper only");
  WriteFileBytes("PPE/003.lsT", "last of two");
  WriteFileBytes("PPE/003.lSt", "first of two");
  WriteFileBytes("PPE/Usage.Text", "found by the index");
  WriteFileBytes("PPE/usage.TEXT", "found by the index, exact");
  fs::create_directory("PPE/004.lst");
  fs::create_symlink("002.LST", "PPE/005.lst");
  fs::create_symlink("nowhere", "PPE/006.lst");
  ASSERT_EQ(mkfifo("PPE/007.lst", 0644), 0);
  // What is not an ordinary file under one spelling hides none under another.
  fs::create_directory("PPE/011.lst");
  WriteFileBytes("PPE/011.LST", "beside a folder");
  ASSERT_EQ(mkfifo("PPE/012.lst", 0644), 0);
  WriteFileBytes("PPE/012.lsT", "beside a pipe");
  fs::create_directory("PPE/013.LST");
  WriteFileBytes("PPE/013.lsT", "after a folder");
  fs::create_symlink("nowhere", "PPE/014.lst");
  WriteFileBytes("PPE/014.LsT", "beside a link to nothing");
  ForgetFolderIndex();
  struct Case {
    std::string folder;
    std::string name;
    std::string contents;
  } cases[] = {
      {"PPE", "001.lst", "exact lower"},
      {"PPE", "001.LST", "upper"},
      {"PPE", "001.Lst", "upper"},
      {"PPE", "002.lst", "upper only"},
      {"PPE", "003.lst", "first of two"},
      {"PPE", "003.lsT", "last of two"},
      {"PPE", "usage.text", "found by the index"},
      {"PPE", "usage.TEXT", "found by the index, exact"},
      {"PPE", "004.lst", "none"},  // a folder
      {"PPE", "005.LST", "upper only"},  // a link to a file
      {"PPE", "006.lst", "none"},  // a link to nothing
      {"PPE", "007.lst", "none"},  // a pipe, and the open does not wait for it
      {"PPE", "008.lst", "none"},
      {"PPE", "011.lst", "beside a folder"},
      {"PPE", "012.lst", "beside a pipe"},
      {"PPE", "013.lst", "after a folder"},
      {"PPE", "014.lst", "beside a link to nothing"},
      {"PPE", "", "none"},
      {"Missing", "001.lst", "none"},
      {".", "PPE", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(Contents(c.folder, c.name), c.contents) << c.folder << " " << c.name;
}

TEST(OpenOrdinaryIn, AnOrdinaryFileThatCannotBeOpenedIsReported) {
  ZOLMA_RUN_AS_ORDINARY_USER();
  TempFolder folder;
  WriteFileBytes("PPE/001.LST", "locked");
  fs::permissions("PPE/001.LST", fs::perms::none);
  try {
    InputFile::OpenOrdinaryIn("PPE", "001.lst", "ReadStatsItem", "PPE\\001.lst");
    ADD_FAILURE() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), "Permission denied");
    EXPECT_EQ(failure.place(), "ReadStatsItem");
    EXPECT_EQ(failure.files(), (std::vector<std::string>{"PPE\\001.lst"}));
  }
}

TEST(OpenOrdinaryIn, AFolderThatCannotBeSearchedHoldsNothing) {
  ZOLMA_RUN_AS_ORDINARY_USER();
  TempFolder folder;
  WriteFileBytes("PPE/001.lst", "hidden");
  fs::permissions("PPE", fs::perms::owner_read);
  EXPECT_EQ(Contents("PPE", "001.lst"), "none");
  fs::permissions("PPE", fs::perms::owner_all);
}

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

}  // namespace
}  // namespace zolma
