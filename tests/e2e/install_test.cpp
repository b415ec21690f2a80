// Installs the build into a fresh prefix, as a sysop or the package does,
// and runs both programs from there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/pty_session.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

constexpr std::chrono::milliseconds kInstallTimeout{120000};

struct Outcome {
  int status = -1;       // the exit code, -1 when the program did not end in time
  std::string output;    // standard output (a file)
  std::string terminal;  // what went to the terminal (standard error)
};

// Runs the program with its standard output in a file and nothing on its
// standard input, so a program that waited for keys would end instead.
Outcome RunProgram(const std::vector<std::string>& argv, const std::string& cwd,
            std::chrono::milliseconds timeout = PtySession::kDefaultTimeout) {
  const std::string outputFile = cwd + "/../output-of-run";
  PtyOptions options;
  options.argv = argv;
  options.cwd = cwd;
  options.noInput = true;
  options.output = outputFile;
  Outcome outcome;
  {
    PtySession session(options);
    if (session.WaitForExit(timeout)) {
      outcome.status = session.ExitCode();
    }
    session.Pump();
    outcome.terminal = session.output();
  }
  outcome.output = ReadFileBytes(outputFile);
  unlink(outputFile.c_str());
  return outcome;
}

// An installed program's command line; in a cross build the emulator that
// runs the tests comes first.
std::vector<std::string> Installed(const std::vector<std::string>& argv) {
  std::vector<std::string> words = EmulatorWords();
  words.insert(words.end(), argv.begin(), argv.end());
  return words;
}

bool IsReadableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

TEST(Install, PutsBothProgramsAndTheirPagesUnderThePrefixAndTheyRunFromThere) {
  TempFolder folder;
  const std::string prefix = folder.Path() + "/prefix";
  const std::string board = folder.Path() + "/board";
  ASSERT_EQ(mkdir(board.c_str(), 0755), 0);

  const Outcome install =
      RunProgram({ZOLMA_CMAKE_COMMAND, "--install", ZOLMA_BINARY_DIR, "--prefix", prefix}, folder.Path(), kInstallTimeout);
  ASSERT_EQ(install.status, 0) << install.terminal;

  for (const char* program : {"zolmaed3", "zolmablt"}) {
    EXPECT_TRUE(IsExecutableFile(prefix + "/bin/" + program)) << program;
  }

  // Each page is installed compressed and holds the page of the source tree,
  // not one left over from an earlier build.
  for (const char* page : {"zolmaed3.1", "zolmablt.1"}) {
    const std::string installed = prefix + "/share/man/man1/" + page + ".gz";
    const Outcome unpacked = RunProgram({"/bin/sh", "-c", "exec gzip -dc \"$0\"", installed}, board);
    ASSERT_EQ(unpacked.status, 0) << page << ": " << unpacked.terminal;
    EXPECT_EQ(unpacked.output, ReadFileBytes(std::string(ZOLMA_SOURCE_DIR) + "/docs/man/" + page)) << page;
    // A page that names another version than the programs was not updated.
    const std::string title = unpacked.output.substr(0, unpacked.output.find('\n'));
    EXPECT_NE(title.find(std::string("\"zolma ") + ZOLMA_VERSION + "\""), std::string::npos) << title;
  }

  // The bash completion of each program, where bash-completion looks for it.
  for (const char* program : {"zolmaed3", "zolmablt"}) {
    const std::string installed = prefix + "/share/bash-completion/completions/" + program;
    EXPECT_EQ(ReadFileBytes(installed), ReadFileBytes(std::string(ZOLMA_SOURCE_DIR) + "/packaging/bash-completion/" + program))
        << program;
    EXPECT_NE(ReadFileBytes(installed).find(std::string("complete -F _") + program + " " + program), std::string::npos);
  }

  // The documentation as Debian wants it: a machine-readable copyright file
  // with the licence of LICENSE, the changelog, and every link of the
  // installed README that names a file reaching one.
  const std::string doc = prefix + "/share/doc/zolma/";
  const std::string copyright = ReadFileBytes(doc + "copyright");
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
  EXPECT_NE(copyright.find("\nLicense: Expat\n Permission is hereby granted, free of charge,"), std::string::npos)
      << copyright;
  const Outcome changelog = RunProgram({"/bin/sh", "-c", "exec gzip -dc \"$0\"", doc + "changelog.gz"}, board);
  EXPECT_EQ(changelog.status, 0) << changelog.terminal;
  EXPECT_EQ(changelog.output, ReadFileBytes(std::string(ZOLMA_SOURCE_DIR) + "/packaging/debian/changelog"));
  const std::string readme = ReadFileBytes(doc + "README.md");
  int links = 0;
  for (std::size_t at = readme.find("]("); at != std::string::npos; at = readme.find("](", at + 2)) {
    const std::string target = readme.substr(at + 2, readme.find(')', at) - at - 2);
    if (target.find("://") != std::string::npos || target.front() == '#') continue;
    ++links;
    EXPECT_TRUE(IsReadableFile(doc + target)) << "the installed README links to " << target;
  }
  EXPECT_GT(links, 0) << "the README's picture link was not found";

  // Without arguments the bulletin generator shows its usage screen, which a
  // nightly script's log gets as plain lines, and writes nothing.
  const Outcome usage = RunProgram(Installed({prefix + "/bin/zolmablt"}), board);
  EXPECT_EQ(usage.status, 0) << usage.terminal;
  EXPECT_EQ(usage.output,
            "Missing command line options\n"
            "\n"
            "Example: ZOLMABLT C:\\PCB\\PPE  C:\\PCB\\GEN\\BLT9\n"
            "                  ^^^^^^^^^^ - Only the Path to ZOLMA.CFG\n"
            "\n"
            "Example: ZOLMABLT C:\\PCB\\PPE  C:\\PCB\\GEN\\BLT9\n"
            "                              ^^^^^^^^^^^^^^^ - Bulletin to be created\n");

  // The editor answers --version and --help in a board folder without
  // starting: no catalogue, no backup, nothing on the terminal.
  const Outcome version = RunProgram(Installed({prefix + "/bin/zolmaed3", "--version"}), board);
  EXPECT_EQ(version.status, 0) << version.terminal;
  EXPECT_EQ(version.output, std::string("zolmaed3 ") + ZOLMA_VERSION + "\n");
  EXPECT_EQ(version.terminal, "");

  const Outcome help = RunProgram(Installed({prefix + "/bin/zolmaed3", "--help"}), board);
  EXPECT_EQ(help.status, 0) << help.terminal;
  EXPECT_EQ(help.output.rfind("Usage: zolmaed3 [FOLDER]\n", 0), 0u) << help.output;
  EXPECT_EQ(help.terminal, "");

  EXPECT_EQ(FolderNames(board), std::vector<std::string>{});
}

}  // namespace
}  // namespace zolma
