// Times two commands in pairs, one right after the other, so that the noise
// of a shared machine falls on both alike: the median wall time of each and
// the median of the per-pair ratios A / B. Standard input is an empty file
// and the output goes to a scratch file, emptied before each run. The peak
// resident memory of each run is its ru_maxrss from wait4.
//
//   paired_runs RUNS FOLDER_A COMMAND_A... -- FOLDER_B COMMAND_B...
//
// Each command runs in its folder. Prints "a_us", "b_us", "ratio", and the
// median peak memory "a_kib", "b_kib" and their "memory_ratio".
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Command {
  std::string folder;
  std::vector<char*> arguments;  // ends with a null
};

// An unlinked file in the temporary folder: nothing is left behind.
int ScratchFile() {
  const char* folder = std::getenv("TMPDIR");
  std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/paired_runs.XXXXXX";
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) {
    std::perror("paired_runs: scratch file");
    std::exit(1);
  }
  unlink(name.c_str());
  return descriptor;
}

struct Run {
  double us;
  double kib;
};

Run RunOnce(const Command& command) {
  static const int input = ScratchFile();
  static const int output = ScratchFile();
  if (ftruncate(output, 0) != 0 || lseek(output, 0, SEEK_SET) != 0 || lseek(input, 0, SEEK_SET) != 0) {
    std::perror("paired_runs: scratch file");
    std::exit(1);
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("paired_runs: fork");
    std::exit(1);
  }
  if (child == 0) {
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    if (chdir(command.folder.c_str()) != 0) _exit(126);
    execv(command.arguments[0], command.arguments.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const auto took = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "paired_runs: %s failed in %s\n", command.arguments[0], command.folder.c_str());
    std::exit(1);
  }
  return Run{std::chrono::duration<double, std::micro>(took).count(), static_cast<double>(usage.ru_maxrss)};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Command> commands(1);
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--") {
      commands.emplace_back();
    } else if (commands.back().folder.empty()) {
      commands.back().folder = word;
    } else {
      commands.back().arguments.push_back(argv[i]);
    }
  }
  const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
  if (runs < 1 || commands.size() != 2 || commands[0].arguments.empty() || commands[1].arguments.empty()) {
    std::fprintf(stderr, "usage: paired_runs RUNS FOLDER_A COMMAND_A... -- FOLDER_B COMMAND_B...\n");
    return 2;
  }
  for (Command& command : commands) command.arguments.push_back(nullptr);

  // The largest boards are run few times: one pair warms the caches there.
  const int warmups = runs < 10 ? 1 : 3;
  for (int warm = 0; warm < warmups; ++warm) {
    RunOnce(commands[0]);
    RunOnce(commands[1]);
  }
  std::vector<double> a, b, ratios, aKib, bKib, memoryRatios;
  for (int run = 0; run < runs; ++run) {
    // Which goes first alternates, so that neither always finds the caches warm.
    const bool aFirst = run % 2 == 0;
    Run runA{};
    Run runB{};
    if (aFirst) {
      runA = RunOnce(commands[0]);
      runB = RunOnce(commands[1]);
    } else {
      runB = RunOnce(commands[1]);
      runA = RunOnce(commands[0]);
    }
    a.push_back(runA.us);
    b.push_back(runB.us);
    ratios.push_back(runA.us / runB.us);
    aKib.push_back(runA.kib);
    bKib.push_back(runB.kib);
    memoryRatios.push_back(runA.kib / runB.kib);
  }
  std::printf("a_us %.0f\nb_us %.0f\nratio %.3f\n", Median(a), Median(b), Median(ratios));
  std::printf("a_kib %.0f\nb_kib %.0f\nmemory_ratio %.3f\n", Median(aKib), Median(bKib), Median(memoryRatios));
  return 0;
}
