// Starts a program under limits that a test cannot set on the pseudo-terminal
// child itself: a file size limit, the signal for passing it ignored, or,
// when started by the superuser, the rights of an ordinary user, so that
// permissions hold; or as a job of its own, in the foreground of the
// terminal, the way a shell starts it, so that it can be stopped (a process
// group whose parent is outside its session is orphaned, and the system
// ignores a stop signal there). Usage:
//   limited_run [--file-size BYTES] [--ignore-xfsz] [--unprivileged] [--job] PROGRAM ARGS...
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The user and group "nobody" of Debian.
constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::_Exit(126);
}

// Starts the program in a process group of its own in the foreground and
// waits for its end, as a shell does; ends as it ended.
[[noreturn]] void RunAsJob(char* argv[]) {
  std::signal(SIGTTOU, SIG_IGN);
  const pid_t child = fork();
  if (child < 0) Fail("fork");
  if (child == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    std::signal(SIGTTOU, SIG_DFL);
    execv(argv[0], argv);
    Fail("execv");
  }
  setpgid(child, child);
  tcsetpgrp(STDIN_FILENO, child);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  if (WIFSIGNALED(status)) {
    std::signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
}

}  // namespace

int main(int argc, char* argv[]) {
  int at = 1;
  bool job = false;
  for (; at < argc && std::string_view(argv[at]).starts_with("--"); ++at) {
    const std::string_view option = argv[at];
    if (option == "--file-size" && at + 1 < argc) {
      const rlim_t bytes = std::strtoull(argv[++at], nullptr, 10);
      const rlimit limit{bytes, bytes};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) Fail("setrlimit");
    } else if (option == "--ignore-xfsz") {
      std::signal(SIGXFSZ, SIG_IGN);
    } else if (option == "--job") {
      job = true;
    } else if (option == "--unprivileged") {
      if (geteuid() == 0 &&
          (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedGroup) != 0 || setuid(kUnprivilegedUser) != 0)) {
        Fail("setuid");
      }
    } else {
      std::fprintf(stderr, "limited_run: unknown option %s\n", argv[at]);
      return 126;
    }
  }
  if (at >= argc) {
    std::fprintf(stderr, "limited_run: no program\n");
    return 126;
  }
  if (job) RunAsJob(argv + at);
  execv(argv[at], argv + at);
  Fail("execv");
}
