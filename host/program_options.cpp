/*
 * Decides from a main's arguments whether the program runs or just answers: help, version, or a
 * refused option. AnswerOptions makes the texts and exit status without any input or output.
 * HandleOptions gives it argv as views, sends its answer through WriteAll and returns the status,
 * or no value when the program is to go on.
 */
#include "host/program_options.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zolma {
namespace {

bool IsHelp(std::string_view argument) { return argument == "-h" || argument == "--help"; }
bool IsVersion(std::string_view argument) { return argument == "-V" || argument == "--version"; }

std::string SeeHelp(const ProgramInfo& info) { return " (see " + std::string(info.name) + " --help)\n"; }

// 0 when the whole text went out, otherwise the errno of the failure.
int WriteAll(std::string_view text, std::FILE* to) {
  // Cleared first so that an older errno is not taken for this failure; a stream that fails
  // without setting one gives EIO.
  errno = 0;
  const std::size_t written = text.empty() ? 0 : std::fwrite(text.data(), 1, text.size(), to);
  if (written != text.size() || std::fflush(to) != 0 || std::ferror(to) != 0) return errno != 0 ? errno : EIO;
  return 0;
}

}  // namespace

std::optional<OptionsAnswer> AnswerOptions(const std::vector<std::string_view>& arguments, const ProgramInfo& info) {
  if (arguments.size() == 1 && IsHelp(arguments[0])) return OptionsAnswer{std::string(info.help), "", 0};
  if (arguments.size() == 1 && IsVersion(arguments[0])) {
    return OptionsAnswer{std::string(info.name) + " " + std::string(info.version) + "\n", "", 0};
  }
  if (!info.refusesOtherOptions) return std::nullopt;
  auto among = [](std::span<const std::string_view> options, std::string_view argument) {
    return std::find(options.begin(), options.end(), argument) != options.end();
  };
  // The first refused argument decides. With "-o" in ownOptionsWithValue, "-o -x" passes because
  // the extra step skips "-x", while "-x" by itself ends with status 2.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (among(info.ownOptionsWithValue, argument)) {
      ++i;
      continue;
    }
    // The empty test comes first because front() needs a character. A lone "-" counts as an option
    // and is refused unless listed.
    if (argument.empty() || argument.front() != '-' || among(info.ownOptions, argument)) continue;
    const std::string quoted = "'" + std::string(argument) + "'";
    // Help or version gets here only in company, as alone it was answered above.
    std::string why = IsHelp(argument) || IsVersion(argument) ? "option " + quoted + " stands alone"
                                                              : "unknown option " + quoted;
    return OptionsAnswer{"", std::string(info.name) + ": " + why + SeeHelp(info), kUsageExitStatus};
  }
  return std::nullopt;
}

std::optional<int> HandleOptions(int argc, const char* const argv[], const ProgramInfo& info, std::FILE* out,
                                 std::FILE* error) {
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) arguments.emplace_back(argv[i]);
  std::optional<OptionsAnswer> answer = AnswerOptions(arguments, info);
  if (!answer) return std::nullopt;
  // A help that went nowhere (a full disk, a closed pipe) is not a success.
  if (const int failure = WriteAll(answer->out, out)) {
    const std::string message = std::string(info.name) + ": cannot write: " + std::strerror(failure) + "\n";
    WriteAll(message, error);
    return 1;
  }
  // A failed write changes nothing here: a refusal still returns its own status.
  WriteAll(answer->error, error);
  return answer->status;
}

}  // namespace zolma
