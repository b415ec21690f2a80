// A board folder as a careless sysop or an attacker leaves it: pipes, device
// nodes and links under the names the programs write, the bulletin named
// after a file the run reads, closed standard streams, a reader that goes
// away, control bytes in door names, a mistyped usage folder, leftovers of
// killed runs. The real programs never lose a file, write where they must
// not, or wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bulletin/usage_file.hpp"
#include "editor/editor_harness.hpp"
#include "support/pty_session.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kLimitedRun[] = ZOLMA_TEST_PROGRAMS_DIR "/limited_run";
constexpr char kHoldTemporary[] = ZOLMA_TEST_PROGRAMS_DIR "/hold_temporary";
// No process has an id this high (the most Linux gives is 4194304).
constexpr char kNoProcess[] = "4194305";

// What a standard stream of the program is.
enum class Stream {
  kFile,        // a file in the test's folder (input: an empty one)
  kClosed,      // closed before the program starts
  kPipeClosed,  // output: a pipe whose reading end is already closed
};

struct Outcome {
  int status = -1;  // exit code, 128 + n after signal n; -1 when it had to be killed
  std::string output;
  std::string errors;
};

// Runs the program (argv[0] is its path) in the folder with its standard
// streams as asked; kills it when it has not ended after ten seconds.
Outcome RunProgram(const std::vector<std::string>& argv, const std::string& folder, Stream input = Stream::kFile,
               Stream output = Stream::kFile, Stream errors = Stream::kFile) {
  const std::string base = folder + "/../run.";
  WriteFileBytes(base + "in", "");
  int unread[2] = {-1, -1};
  if (output == Stream::kPipeClosed && pipe(unread) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    auto place = [&](Stream stream, int descriptor, const std::string& name, int flags) {
      if (stream == Stream::kClosed) {
        close(descriptor);
      } else if (stream == Stream::kPipeClosed) {
        dup2(unread[1], descriptor);
      } else {
        const int file = open(name.c_str(), flags, 0666);
        if (file < 0 || dup2(file, descriptor) < 0) _exit(120);
        close(file);
      }
    };
    if (unread[0] >= 0) close(unread[0]);
    place(input, 0, base + "in", O_RDONLY);
    place(output, 1, base + "out", O_WRONLY | O_CREAT | O_TRUNC);
    place(errors, 2, base + "err", O_WRONLY | O_CREAT | O_TRUNC);
    if (unread[1] > 2) close(unread[1]);
    if (chdir(folder.c_str()) != 0) _exit(121);
    std::vector<char*> args;
    for (const std::string& argument : argv) args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(123);
  }
  if (unread[0] >= 0) {
    close(unread[0]);
    close(unread[1]);
  }
  Outcome run;
  int status = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (output == Stream::kFile) run.output = ReadFileBytes(base + "out");
  if (errors == Stream::kFile) run.errors = ReadFileBytes(base + "err");
  return run;
}

mode_t TypeAt(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

// A pid that no process has now: a child that has ended and been reaped.
pid_t GonePid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

class UnsafeBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory("board");
    board = folder.Path() + "/board";
    for (int n = 1; n <= 3; ++n) catalogue += testing::CatalogueText(testing::SampleDoor(n));
    WriteFileBytes("board/zolma.cfg", catalogue);
    WriteFileBytes("board/PPE/001.LST", "01-15-96 23\r\n");
    // The bulletin of this board, as a run with nothing in its way writes it.
    Outcome reference = RunProgram({ZOLMABLT_PATH, "PPE", "BLT9"}, board);
    EXPECT_EQ(reference.status, 0);
    bulletin = ReadFileBytes("board/BLT9");
    fs::remove("board/BLT9");
  }

  TempFolder folder;
  std::string board;
  std::string catalogue;
  std::string bulletin;
};

// Names the bulletin may not be written to: refused before anything is
// opened for writing, status 255, what stands there untouched.
TEST_F(UnsafeBoard, BulletinIsNeverWrittenOverAPipeADeviceOrAFolder) {
  struct Case {
    const char* name;
    std::string make;  // what to make: "fifo", "device", "folder"
    bool throughLink;  // BLT9 a link to it in another folder
  } cases[] = {
      {"pipe", "fifo", false},          {"link to a pipe elsewhere", "fifo", true},
      {"device node", "device", false}, {"link to a device node elsewhere", "device", true},
      {"folder", "folder", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("board/BLT9");
    fs::remove_all("elsewhere");
    fs::create_directory("elsewhere");
    const std::string object = c.throughLink ? folder.Path() + "/elsewhere/object" : board + "/BLT9";
    bool made = c.make == "fifo" ? mkfifo(object.c_str(), 0666) == 0
                : c.make == "device" ? mknod(object.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0
                                     : fs::create_directory(object);
    if (!made && c.make == "device") continue;  // no right to make device nodes here
    ASSERT_TRUE(made);
    if (c.throughLink) fs::create_symlink(object, "board/BLT9");
    const mode_t before = TypeAt(object);

    const Outcome run = RunProgram({ZOLMABLT_PATH, "PPE", "BLT9"}, board);
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.errors.find("Path/File access error in module ZOLMABLT"), std::string::npos) << run.errors;
    EXPECT_EQ(TypeAt(object), before);
    if (c.throughLink) {
      EXPECT_EQ(TypeAt("board/BLT9"), S_IFLNK);
    }
    EXPECT_EQ(FolderNames("board"), (std::vector<std::string>{"BLT9", "PPE", "zolma.cfg"}));
  }
}

// Through a link the bulletin lands in the file the link names, in its own
// folder, and the link stays; a dangling link gets the file it names.
TEST_F(UnsafeBoard, BulletinThroughALinkIsWrittenWhereTheLinkPoints) {
  for (bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
    fs::remove_all("shared");
    fs::remove_all("board/BLT9");
    fs::create_directory("shared");
    if (!dangling) WriteFileBytes("shared/bulletin", "yesterday's bulletin\r\n");
    fs::create_symlink("../shared/bulletin", "board/BLT9");
    const Outcome run = RunProgram({ZOLMABLT_PATH, "PPE", "BLT9"}, board);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(TypeAt("board/BLT9"), S_IFLNK);
    EXPECT_EQ(ReadFileBytes("shared/bulletin"), bulletin);
    EXPECT_EQ(FolderNames("shared"), std::vector<std::string>{"bulletin"});
  }
}

// The bulletin named after the catalogue or a usage file of the run, in any
// spelling or through any link: the run ends with a report naming both, and
// nothing is written.
TEST_F(UnsafeBoard, BulletinNeverReplacesAFileTheRunReads) {
  fs::create_symlink("zolma.cfg", "board/cfglink");
  fs::create_hard_link("board/PPE/001.LST", "board/usage.copy");
  struct Case {
    std::vector<std::string> arguments;
    std::string named;  // the file read that the report names after the bulletin
  } cases[] = {
      {{"PPE", "ZOLMA.CFG"}, "zolma.cfg"},
      {{"ppe", "zolma.cfg"}, "zolma.cfg"},
      {{"PPE", "./Zolma.Cfg"}, "zolma.cfg"},
      {{"PPE", "cfglink"}, "zolma.cfg"},
      {{"PPE", "PPE/001.LST"}, "PPE\\001.lst"},
      {{"ppe\\", "ppe\\001.lst"}, "ppe\\001.lst"},
      {{"PPE", "usage.copy"}, "PPE\\001.lst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    std::vector<std::string> argv = {ZOLMABLT_PATH};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const Outcome run = RunProgram(argv, board);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.errors, "Path/File access error in module ZOLMABLT at WriteBulletin (a file this run reads)\nFile: " +
                              c.arguments[1] + "\nFile: " + c.named + "\n");
    EXPECT_EQ(ReadFileBytes("board/zolma.cfg"), catalogue);
    EXPECT_EQ(ReadFileBytes("board/PPE/001.LST"), "01-15-96 23\r\n");
    EXPECT_EQ(FolderNames("board"), (std::vector<std::string>{"PPE", "cfglink", "usage.copy", "zolma.cfg"}));
    EXPECT_EQ(FolderNames("board/PPE"), std::vector<std::string>{"001.LST"});
  }
}

// Standard streams closed at start, or a reader that has gone: no file the
// program opens takes their place, nothing waits, no signal ends the run,
// and the bulletin is the same.
TEST_F(UnsafeBoard, BulletinIsWrittenWhateverTheStandardStreamsAre) {
  // Enough doors that the console lines fill a pipe's first write.
  catalogue.clear();
  for (int n = 1; n <= 300; ++n) catalogue += testing::CatalogueText(testing::SampleDoor(n));
  WriteFileBytes("board/zolma.cfg", catalogue);
  const Outcome reference = RunProgram({ZOLMABLT_PATH, "PPE", "BLT9"}, board);
  ASSERT_EQ(reference.status, 0);
  bulletin = ReadFileBytes("board/BLT9");
  struct Case {
    const char* name;
    Stream input, output, errors;
  } cases[] = {
      {"input closed", Stream::kClosed, Stream::kFile, Stream::kFile},
      {"output closed", Stream::kFile, Stream::kClosed, Stream::kFile},
      {"errors closed", Stream::kFile, Stream::kFile, Stream::kClosed},
      {"all three closed", Stream::kClosed, Stream::kClosed, Stream::kClosed},
      {"output to a pipe nobody reads", Stream::kFile, Stream::kPipeClosed, Stream::kFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("board/BLT9");
    const Outcome run = RunProgram({ZOLMABLT_PATH, "PPE", "BLT9"}, board, c.input, c.output, c.errors);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(ReadFileBytes("board/BLT9"), bulletin);
    EXPECT_EQ(ReadFileBytes("board/zolma.cfg"), catalogue);
    EXPECT_EQ(FolderNames("board"), (std::vector<std::string>{"BLT9", "PPE", "zolma.cfg"}));
  }
  // A failure keeps its status when nobody reads the report either.
  fs::remove("board/zolma.cfg");
  EXPECT_EQ(RunProgram({ZOLMABLT_PATH, "PPE", "BLT9"}, board, Stream::kFile, Stream::kPipeClosed,
                       Stream::kPipeClosed).status,
            255);
}

// The editor with its input closed or ended stops at the first key it needs
// (the Break, status 130), and has its catalogue and backup as they were.
TEST_F(UnsafeBoard, EditorWithoutInputEndsAsAtABreak) {
  struct Case {
    const char* name;
    Stream input, output;
  } cases[] = {
      {"input closed", Stream::kClosed, Stream::kFile},
      {"input ended", Stream::kFile, Stream::kFile},
      {"input and output closed", Stream::kClosed, Stream::kClosed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunProgram({ZOLMAED3_PATH}, board, c.input, c.output);
    EXPECT_EQ(run.status, 130);
    EXPECT_EQ(ReadFileBytes("board/zolma.cfg"), catalogue);
    EXPECT_EQ(ReadFileBytes("board/zolma.bak"), catalogue);
  }

  // On a terminal, with only the input closed: the terminal is given back.
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", "exec \"$0\" <&-", ZOLMAED3_PATH};
  options.cwd = board;
  PtySession session(options);
  ASSERT_TRUE(session.WaitForExit()) << session.screen().Dump();
  EXPECT_EQ(session.ExitCode(), 130);
  EXPECT_TRUE(session.SettingsRestored());
  EXPECT_EQ(ReadFileBytes("board/zolma.cfg"), catalogue);
}

// A pipe or device under "zolma.bak" is neither waited on nor replaced: the
// sysop is told at start-up and goes on with a key.
TEST_F(UnsafeBoard, EditorTellsOfABackupThatCannotBeMadeAndGoesOn) {
  struct Case {
    const char* name;
    std::string make;
    bool throughLink;
  } cases[] = {
      {"pipe", "fifo", false},
      {"link to a pipe elsewhere", "fifo", true},
      {"device node", "device", false},
      {"folder", "folder", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("board/zolma.bak");
    fs::remove_all("elsewhere");
    fs::create_directory("elsewhere");
    const std::string object = c.throughLink ? folder.Path() + "/elsewhere/object" : board + "/zolma.bak";
    bool made = c.make == "fifo" ? mkfifo(object.c_str(), 0666) == 0
                : c.make == "device" ? mknod(object.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0
                                     : fs::create_directory(object);
    if (!made && c.make == "device") continue;
    ASSERT_TRUE(made);
    if (c.throughLink) fs::create_symlink(object, "board/zolma.bak");
    const mode_t before = TypeAt(object);

    PtyOptions options;
    options.argv = {ZOLMAED3_PATH};
    options.cwd = board;
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText("The backup ZOLMA.BAK could not be made: Path/File access error"))
        << session.screen().Dump();
    EXPECT_TRUE(session.screen().Contains("Press any key to go on without a backup"));
    session.Send("x");
    ASSERT_TRUE(session.WaitForText("Q)uit")) << session.screen().Dump();
    session.Send("Q\rn\r");
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.ExitCode(), 0);
    EXPECT_TRUE(session.SettingsRestored());
    EXPECT_EQ(TypeAt(object), before);
    EXPECT_EQ(ReadFileBytes("board/zolma.cfg"), catalogue);
  }
}

// A folder where no new file can be made: the sysop is told at start-up, and
// the old backup stays as it was.
TEST_F(UnsafeBoard, EditorTellsOfABackupInAReadOnlyFolder) {
  WriteFileBytes("board/zolma.bak", "the previous backup\r\n");
  fs::permissions(folder.Path(), fs::perms::all);
  fs::permissions(board, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  PtyOptions options;
  // As an ordinary user, for whom the folder's rights hold.
  options.argv = {kLimitedRun, "--unprivileged", ZOLMAED3_PATH};
  options.cwd = board;
  if (geteuid() != 0) {
    fs::permissions(board, fs::perms::owner_write, fs::perm_options::remove);
    options.argv = {ZOLMAED3_PATH};
  }
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText("The backup ZOLMA.BAK could not be made: Path/File access error"))
      << session.screen().Dump();
  session.Send(" ");
  ASSERT_TRUE(session.WaitForText("Q)uit")) << session.screen().Dump();
  session.Send("Q\rn\r");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
  fs::permissions(board, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(ReadFileBytes("board/zolma.bak"), "the previous backup\r\n");
  EXPECT_EQ(FolderNames("board"), (std::vector<std::string>{"PPE", "zolma.bak", "zolma.cfg"}));
}

// Control bytes of a damaged catalogue never reach the bulletin, which the
// board sends to every caller's terminal.
TEST_F(UnsafeBoard, DoorNamesGoIntoTheBulletinWithoutControlBytes) {
  std::string damaged = testing::Padded("\x1b[2J\x1b]0;owned\x07" "Door\x7f", 41) + catalogue.substr(41);
  WriteFileBytes("board/zolma.cfg", damaged);
  const Outcome run = RunProgram({ZOLMABLT_PATH, "PPE", "BLT9"}, board);
  EXPECT_EQ(run.status, 0);
  const std::string written = ReadFileBytes("board/BLT9");
  const std::string expected = "@X0F  1 @X0B" + testing::Padded(" [2J ]0;owned Door ", 41) + "@X0C     01-15-96@X0D";
  EXPECT_NE(written.find(expected), std::string::npos) << written;
  for (char c : written) {
    const auto byte = static_cast<unsigned char>(c);
    if (c != '\r' && c != '\n') {
      EXPECT_TRUE(byte >= 32 && byte != 127) << static_cast<int>(byte);
    }
  }
}

// A usage folder that cannot be used still gives the bulletin, every door
// without usage data, status 0; standard error says which folder and why.
TEST_F(UnsafeBoard, AUsageFolderThatCannotBeUsedIsWarnedOf) {
  WriteFileBytes("board/NOTDIR", "a file\r\n");
  // What a run over a usage folder without files writes.
  fs::create_directory("board/EMPTY");
  const Outcome empty = RunProgram({ZOLMABLT_PATH, "EMPTY", "BLT9"}, board);
  ASSERT_EQ(empty.status, 0);
  EXPECT_EQ(empty.errors, "");
  const std::string withoutUsage = ReadFileBytes("board/BLT9");
  EXPECT_NE(withoutUsage, bulletin);
  struct Case {
    std::string folderWord;
    std::string warning;
  } cases[] = {
      {"PEP", "zolmablt: warning: usage folder \"PEP\" not found; no door has usage data\n"},
      // Named as typed; found without regard to case.
      {"notdir", "zolmablt: warning: usage folder \"notdir\" is not a folder; no door has usage data\n"},
      {"nowhere\\ppe\\", "zolmablt: warning: usage folder \"nowhere\\ppe\" not found; no door has usage data\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folderWord);
    fs::remove("board/BLT9");
    const Outcome run = RunProgram({ZOLMABLT_PATH, c.folderWord, "BLT9"}, board);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, c.warning);
    EXPECT_EQ(ReadFileBytes("board/BLT9"), withoutUsage);
  }
  fs::remove("board/NOTDIR");
  fs::remove("board/EMPTY");
  // The folder that is there gives no warning.
  EXPECT_EQ(RunProgram({ZOLMABLT_PATH, "PPE", "BLT9"}, board).errors, "");

  // On a terminal the warning follows the terminal's restore, where it stays
  // on the screen.
  PtyOptions options;
  options.argv = {ZOLMABLT_PATH, "PEP", "BLT9"};
  options.cwd = board;
  PtySession session(options);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_TRUE(session.SettingsRestored());
  EXPECT_TRUE(session.screen().Contains("zolmablt: warning: usage folder \"PEP\" not found; no door has usage data"))
      << session.screen().Dump();

  // A folder without the right to search it, for an ordinary user.
  fs::permissions(folder.Path(), fs::perms::all);
  fs::permissions(board, fs::perms::all);
  fs::remove("board/BLT9");
  fs::permissions(board + "/PPE", fs::perms::owner_read | fs::perms::owner_write);
  const Outcome locked = RunProgram({kLimitedRun, "--unprivileged", ZOLMABLT_PATH, "PPE", "BLT9"}, board);
  EXPECT_EQ(locked.status, 0) << locked.errors;
  EXPECT_EQ(locked.errors, "zolmablt: warning: usage folder \"PPE\" cannot be searched; no door has usage data\n");
  fs::permissions(board + "/PPE", fs::perms::owner_all);
}

// The hidden new files that killed runs left are removed at the next start,
// for the files each program writes; those of a process that still runs, and
// every other file, stay.
TEST_F(UnsafeBoard, LeftoversOfKilledRunsAreRemovedAtStart) {
  const std::string gone = std::to_string(GonePid());
  const std::string running = std::to_string(getpid());
  const std::vector<std::string> leftovers = {
      ".zolma.cfg." + gone + ".0.tmp", ".zolma.bak." + gone + ".3.tmp", ".BLT9." + gone + ".0.tmp"};
  const std::vector<std::string> kept = {
      ".zolma.cfg." + running + ".0.tmp",  // its process runs
      ".zolma.cfg.x" + gone + ".0.tmp",    // not of our kind
      ".zolma.cfg." + gone + ".tmp",       // not of our kind
      ".other.cfg." + gone + ".0.tmp",     // not beside a file we write
      "zolma.cfg." + gone + ".0.tmp",      // not hidden
  };
  for (const std::string& name : leftovers) WriteFileBytes("board/" + name, "half a file");
  for (const std::string& name : kept) WriteFileBytes("board/" + name, "not ours to remove");

  EXPECT_EQ(RunProgram({ZOLMAED3_PATH}, board).status, 130);  // starts, then finds no keys
  std::vector<std::string> expected = kept;
  expected.push_back(leftovers[2]);  // the editor writes no bulletin
  for (const char* name : {"PPE", "zolma.bak", "zolma.cfg"}) expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderNames("board"), expected);

  EXPECT_EQ(RunProgram({ZOLMABLT_PATH, "PPE", "BLT9"}, board).status, 0);
  expected.erase(std::find(expected.begin(), expected.end(), leftovers[2]));
  expected.push_back("BLT9");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderNames("board"), expected);
  for (const std::string& name : kept) EXPECT_EQ(ReadFileBytes("board/" + name), "not ours to remove");
}

// Another process swaps the bulletin's name, as fast as it can, between an
// ordinary file and links to the catalogue and to a usage file, while the
// bulletin is made again and again: each run writes the bulletin or refuses
// (255), and the catalogue and the usage file stay byte for byte, ordinary
// files, whatever moment the swap hits.
struct SwapCount {
  int written = 0;
  int refused = 0;
};

SwapCount RunWhileTheNameIsSwapped(const std::string& board, const std::string& usageFile, int runs,
                                   std::chrono::seconds most) {
  const std::string catalogue = ReadFileBytes(board + "/zolma.cfg");
  const std::string usage = ReadFileBytes(board + "/" + usageFile);
  const pid_t swapper = fork();
  if (swapper == 0) {
    if (chdir(board.c_str()) != 0) _exit(121);
    for (;;) {
      for (const char* target : {"zolma.cfg", "", usageFile.c_str()}) {
        unlink("swap");
        if (*target != '\0') {
          if (symlink(target, "swap") != 0) _exit(122);
        } else {
          const int file = open("swap", O_WRONLY | O_CREAT | O_TRUNC, 0644);
          if (file < 0 || write(file, "a file\r\n", 8) != 8) _exit(123);
          close(file);
        }
        rename("swap", "BLT9");
      }
    }
  }
  SwapCount count;
  const auto deadline = Clock::now() + most;
  for (int run = 0; run < runs && Clock::now() < deadline; ++run) {
    const Outcome outcome = RunProgram({ZOLMABLT_PATH, "PPE", "BLT9"}, board);
    if (outcome.status == 0) {
      ++count.written;
    } else {
      EXPECT_EQ(outcome.status, 255) << "run " << run << ": " << outcome.errors;
      EXPECT_NE(outcome.errors.find("Path/File access error"), std::string::npos) << outcome.errors;
      ++count.refused;
    }
    EXPECT_EQ(TypeAt(board + "/zolma.cfg"), S_IFREG) << "run " << run;
    EXPECT_EQ(TypeAt(board + "/" + usageFile), S_IFREG) << "run " << run;
    if (ReadFileBytes(board + "/zolma.cfg") != catalogue || ReadFileBytes(board + "/" + usageFile) != usage) {
      ADD_FAILURE() << "run " << run << " changed the catalogue or the usage file";
      break;
    }
  }
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  return count;
}

TEST(SwappedBulletinName, NeverCostsTheSampleBoardsFiles) {
  TempFolder folder;
  CopyTree(ZOLMA_SOURCE_DIR "/examples/board", "board");
  const SwapCount count = RunWhileTheNameIsSwapped(folder.Path() + "/board", "PPE/001.LST", 1000,
                                                   std::chrono::seconds(120));
  EXPECT_EQ(count.written + count.refused, 1000);
  EXPECT_GT(count.written, 0);
  EXPECT_GT(count.refused, 0);
}

TEST(SwappedBulletinName, NeverCostsALargeBoardsFiles) {
  TempFolder folder;
  std::string catalogue;
  for (int n = 1; n <= 20000; ++n) catalogue += testing::CatalogueText(testing::SampleDoor(n));
  WriteFileBytes("board/zolma.cfg", catalogue);
  for (int n = 1; n <= 20000; n += 7) WriteFileBytes(StatsFileName("board/PPE/", n), "01-15-96 23\r\n");
  // Bounded in time: each run reads the 20,000 doors.
  const SwapCount count = RunWhileTheNameIsSwapped(folder.Path() + "/board", StatsFileName("PPE/", 1), 300,
                                                   std::chrono::seconds(45));
  EXPECT_GE(count.written + count.refused, 5);
  std::cout << count.written << " bulletins written, " << count.refused << " runs refused\n";
}

// A run that writes a file holds its new file from creation to rename; a
// run of the same board in another process namespace (a container sharing
// the folder, where its process id means nothing here) keeps its new files
// while another run sweeps the leftovers, and once it has ended they go.
TEST_F(UnsafeBoard, ANewFileOfARunElsewhereOutlivesTheSweep) {
  const std::vector<std::string> names = {".zolma.cfg." + std::string(kNoProcess) + ".0.tmp",
                                          ".BLT9." + std::string(kNoProcess) + ".0.tmp"};
  // As the superuser, in a process namespace of its own; otherwise here,
  // under an id that no process has.
  const bool namespaced = geteuid() == 0 && access("/usr/bin/unshare", X_OK) == 0 &&
                          system("/usr/bin/unshare --pid --fork true >/dev/null 2>&1") == 0;
  std::vector<std::string> argv;
  if (namespaced) argv = {"/usr/bin/unshare", "--pid", "--fork"};
  argv.push_back(kHoldTemporary);
  for (const std::string& name : names) argv.push_back(board + "/" + name);
  int input[2];
  int output[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(output), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    dup2(input[0], 0);
    dup2(output[1], 1);
    for (int descriptor : {input[0], input[1], output[0], output[1]}) close(descriptor);
    std::vector<char*> args;
    for (const std::string& argument : argv) args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(123);
  }
  close(input[0]);
  close(output[1]);
  char said[5] = {};
  EXPECT_EQ(read(output[0], said, 4), 4);
  EXPECT_EQ(std::string(said), "held") << (namespaced ? "in a process namespace" : "here");

  EXPECT_EQ(RunProgram({ZOLMAED3_PATH}, board).status, 130);
  EXPECT_EQ(RunProgram({ZOLMABLT_PATH, "PPE", "BLT9"}, board).status, 0);
  for (const std::string& name : names) EXPECT_EQ(ReadFileBytes("board/" + name), "part of a file") << name;

  // The run ends without renaming them, as a killed one would.
  close(input[1]);
  int status = 0;
  waitpid(holder, &status, 0);
  close(output[0]);
  EXPECT_EQ(RunProgram({ZOLMAED3_PATH}, board).status, 130);
  EXPECT_EQ(RunProgram({ZOLMABLT_PATH, "PPE", "BLT9"}, board).status, 0);
  EXPECT_EQ(FolderNames("board"), (std::vector<std::string>{"BLT9", "PPE", "zolma.bak", "zolma.cfg"}));
}

// Only ordinary files are leftovers: a link named like one is left, and so
// is what it leads to (the catalogue, a file outside the board); a folder or
// a pipe of such a name stays too.
TEST_F(UnsafeBoard, WhatIsNamedLikeALeftoverButIsNoFileIsLeftAlone) {
  const std::string start = ".zolma.cfg." + std::string(kNoProcess) + ".";
  WriteFileBytes("outside.txt", "not the board's");
  ASSERT_EQ(symlink("zolma.cfg", ("board/" + start + "0.tmp").c_str()), 0);
  ASSERT_EQ(symlink((folder.Path() + "/outside.txt").c_str(), ("board/" + start + "1.tmp").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", ("board/.BLT9." + std::string(kNoProcess) + ".0.tmp").c_str()), 0);
  fs::create_directory("board/" + start + "2.tmp");
  ASSERT_EQ(mkfifo(("board/" + start + "3.tmp").c_str(), 0644), 0);
  WriteFileBytes("board/" + start + "4.tmp", "left by a killed run");
  EXPECT_EQ(RunProgram({ZOLMAED3_PATH}, board).status, 130);
  EXPECT_EQ(RunProgram({ZOLMABLT_PATH, "PPE", "BLT9"}, board).status, 0);
  EXPECT_EQ(TypeAt("board/" + start + "0.tmp"), S_IFLNK);
  EXPECT_EQ(TypeAt("board/" + start + "1.tmp"), S_IFLNK);
  EXPECT_EQ(TypeAt("board/.BLT9." + std::string(kNoProcess) + ".0.tmp"), S_IFLNK);
  EXPECT_EQ(TypeAt("board/" + start + "2.tmp"), S_IFDIR);
  EXPECT_EQ(TypeAt("board/" + start + "3.tmp"), S_IFIFO);
  EXPECT_EQ(TypeAt("board/" + start + "4.tmp"), 0u) << "the killed run's leftover is not removed";
  EXPECT_EQ(ReadFileBytes("board/zolma.cfg"), catalogue);
  EXPECT_EQ(ReadFileBytes("outside.txt"), "not the board's");
}

// A bulletin name that ends in a separator names a folder: refused as a
// missing path, and no file is made under the folder's name. As the usage
// folder, such a name is the folder.
TEST_F(UnsafeBoard, ANameEndingInASeparatorNamesAFolder) {
  for (const char* name : {"GEN\\", "GEN/"}) {
    const Outcome outcome = RunProgram({ZOLMABLT_PATH, "PPE", name}, board);
    EXPECT_EQ(outcome.status, 255) << name;
    EXPECT_NE(outcome.errors.find("Path not found"), std::string::npos) << outcome.errors;
    EXPECT_EQ(TypeAt("board/GEN"), 0u) << name;
  }
  for (const char* usage : {"PPE\\", "PPE/", "ppe/"}) {
    EXPECT_EQ(RunProgram({ZOLMABLT_PATH, usage, "BLT9"}, board).status, 0) << usage;
    EXPECT_EQ(ReadFileBytes("board/BLT9"), bulletin) << usage;
  }
}

}  // namespace
}  // namespace zolma
