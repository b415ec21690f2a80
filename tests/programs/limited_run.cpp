// Starts a program under limits that a test cannot set on the pseudo-terminal
// child itself: a file size limit, the signal for passing it ignored, or,
// when started by the superuser, the rights of an ordinary user, so that
// permissions hold. Usage:
//   limited_run [--file-size BYTES] [--ignore-xfsz] [--unprivileged] PROGRAM ARGS...
#include <grp.h>
#include <sys/resource.h>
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

}  // namespace

int main(int argc, char* argv[]) {
  int at = 1;
  for (; at < argc && std::string_view(argv[at]).starts_with("--"); ++at) {
    const std::string_view option = argv[at];
    if (option == "--file-size" && at + 1 < argc) {
      const rlim_t bytes = std::strtoull(argv[++at], nullptr, 10);
      const rlimit limit{bytes, bytes};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) Fail("setrlimit");
    } else if (option == "--ignore-xfsz") {
      std::signal(SIGXFSZ, SIG_IGN);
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
  execv(argv[at], argv + at);
  Fail("execv");
}
