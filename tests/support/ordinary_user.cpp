/*
 * Runs the current gtest test a second time, as user and group 65534, when the tests run as the
 * superuser. A trial child first finds out whether that user can run the test program at all; only
 * then is the program started again through limited_run, with a filter that names just this test.
 * In that second run the effective user is no longer 0, so the same call returns at once and the
 * test body goes on there.
 */
#include "support/ordinary_user.hpp"

#include <grp.h>
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "support/emulator.hpp"

namespace zolma::testing {
namespace {

// The user and group "nobody", as limited_run takes them.
constexpr uid_t kOrdinaryUser = 65534;
constexpr gid_t kOrdinaryGroup = 65534;
constexpr char kLimitedRun[] = ZOLMA_TEST_PROGRAMS_DIR "/limited_run";

std::string ThisProgram() {
  char path[PATH_MAX];
  // readlink adds no closing zero, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// Why the ordinary user cannot run the program here, or "".
std::string Obstacle(const std::string& program) {
  const pid_t child = fork();
  if (child < 0) return std::string("fork: ") + std::strerror(errno);
  if (child == 0) {
    // The user changes last: once the superuser is given up, the groups can no longer be set. Exit
    // codes 1 and 2 tell the switch below which step failed.
    if (setgroups(0, nullptr) != 0 || setgid(kOrdinaryGroup) != 0 || setuid(kOrdinaryUser) != 0) _exit(1);
    _exit(access(program.c_str(), X_OK) == 0 ? 0 : 2);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return "the trial child did not end";
  switch (WEXITSTATUS(status)) {
    case 0:
      return "";
    case 1:
      return "the superuser cannot become user 65534 on this system (a user namespace without it?)";
    default:
      return "user 65534 may not run " + program + " (a folder on its way without the right to search it)";
  }
}

}  // namespace

OrdinaryUserRun RunAsOrdinaryUser() {
  OrdinaryUserRun run;
  if (geteuid() != 0) return run;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string program = ThisProgram();
  if (program.empty()) {
    run.cannot = "the test program's own path is unknown (/proc/self/exe)";
    return run;
  }
  run.cannot = Obstacle(program);
  if (!run.cannot.empty()) return run;

  std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  // Under an emulator the test program runs through it again.
  std::vector<std::string> words = EmulatorWords();
  words.insert(words.end(), {program, filter});
  std::vector<char*> argv = {const_cast<char*>(kLimitedRun), const_cast<char*>("--unprivileged")};
  // argv points into the strings of words, so words must not change from here until execv.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
  } else if (child == 0) {
    execv(kLimitedRun, argv.data());
    _exit(127);
  } else {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ADD_FAILURE() << "as user 65534 the test failed (its own report above), status " << status;
    }
  }
  // Set after a failed fork or run too: the failure is already recorded, and the body must not go
  // on as the superuser.
  run.done = true;
  return run;
}

}  // namespace zolma::testing
