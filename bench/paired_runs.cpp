// Times two or three commands in rounds, one right after the other, so that
// the noise of a shared machine falls on all alike: the median wall time of
// each and the median of the per-round ratios A / B (and A / C). Standard
// input is an empty file and the output goes to a scratch file, emptied
// before each run. The peak resident memory of each run is its ru_maxrss from
// wait4.
//
//   paired_runs RUNS FOLDER_A COMMAND_A... -- FOLDER_B COMMAND_B... [-- FOLDER_C COMMAND_C...]
//
// Each command runs in its folder. Prints "a_us", "b_us", "ratio", and the
// median peak memory "a_kib", "b_kib" and their "memory_ratio"; with a third
// command also "c_us", "ratio_c", "c_kib" and "memory_ratio_c", all from the
// same rounds, so that A is compared with whichever of B and C was faster in
// the very runs it was timed against.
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
  bool complete = runs >= 1 && (commands.size() == 2 || commands.size() == 3);
  for (const Command& command : commands) complete = complete && !command.arguments.empty();
  if (!complete) {
    std::fprintf(stderr,
                 "usage: paired_runs RUNS FOLDER_A COMMAND_A... -- FOLDER_B COMMAND_B... [-- FOLDER_C COMMAND_C...]\n");
    return 2;
  }
  for (Command& command : commands) command.arguments.push_back(nullptr);
  const std::size_t count = commands.size();

  // The largest boards are run few times: one round warms the caches there.
  const int warmups = runs < 10 ? 1 : 3;
  for (int warm = 0; warm < warmups; ++warm) {
    for (const Command& command : commands) RunOnce(command);
  }
  std::vector<std::vector<double>> us(count), kib(count), ratios(count), memoryRatios(count);
  for (int run = 0; run < runs; ++run) {
    // Which goes first turns round, so that none always finds the caches warm.
    std::vector<Run> round(count);
    for (std::size_t step = 0; step < count; ++step) {
      const std::size_t which = (static_cast<std::size_t>(run) + step) % count;
      round[which] = RunOnce(commands[which]);
    }
    for (std::size_t which = 0; which < count; ++which) {
      us[which].push_back(round[which].us);
      kib[which].push_back(round[which].kib);
      ratios[which].push_back(round[0].us / round[which].us);
      memoryRatios[which].push_back(round[0].kib / round[which].kib);
    }
  }
  std::printf("a_us %.0f\nb_us %.0f\nratio %.3f\n", Median(us[0]), Median(us[1]), Median(ratios[1]));
  std::printf("a_kib %.0f\nb_kib %.0f\nmemory_ratio %.3f\n", Median(kib[0]), Median(kib[1]), Median(memoryRatios[1]));
  if (count == 3) {
    std::printf("c_us %.0f\nratio_c %.3f\n", Median(us[2]), Median(ratios[2]));
    std::printf("c_kib %.0f\nmemory_ratio_c %.3f\n", Median(kib[2]), Median(memoryRatios[2]));
  }
  return 0;
}
