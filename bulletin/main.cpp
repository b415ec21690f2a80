#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bulletin/bulletin_run.hpp"
#include "bulletin/bulletin_show.hpp"
#include "bulletin/command_line.hpp"
#include "files/dos_files.hpp"
#include "host/command_io.hpp"
#include "host/host_program.hpp"
#include "host/host_start.hpp"
#include "text/cp437.hpp"

namespace {

// The character set the shown bulletin goes out in: ZOLMA_CHARSET decides,
// else a terminal that draws is asked (the locale standing for one that does
// not answer, and for one that cannot be asked); a pipe or file gets UTF-8.
zolma::Charset ChosenCharset(bool onTerminal, bool draws) {
  const std::optional<zolma::Charset> chosen = zolma::CharsetOfSetting(std::getenv("ZOLMA_CHARSET"));
  zolma::Charset charset = zolma::Charset::kUtf8;
  if (chosen) {
    charset = *chosen;
  } else if (draws) {
    charset = zolma::TerminalCharset(zolma::EnvironmentCharset());
  } else if (onTerminal) {
    charset = zolma::EnvironmentCharset();
  }
  return charset;
}

int Show(const zolma::ShowCommand& command) {
  const std::string host = zolma::FindOrdinaryFile(command.bulletin);
  std::string bytes;
  std::string why = zolma::NameExists(command.bulletin) ? "not an ordinary file" : "no such file";
  if (host.empty() || !zolma::ReadHostFile(host, bytes, why)) {
    zolma::WriteStandardError("zolmablt: " + command.bulletin + ": " + why + "\n");
    return 1;
  }
  const bool onTerminal = zolma::StandardOutputIsTerminal();
  // A terminal that cannot move its cursor (TERM=dumb) takes no sequences
  // either: it gets the text alone, as a file would.
  const bool draws =
      zolma::ChooseOutput(onTerminal, std::getenv("TERM"), true) == zolma::OutputKind::kScreen;
  const char* noColour = std::getenv("NO_COLOR");
  zolma::ShowStyle style;
  style.charset = ChosenCharset(onTerminal, draws);
  style.colour = !command.plain && (noColour == nullptr || *noColour == '\0') && (draws || !onTerminal) &&
                 zolma::TerminalTakesSequences();
  style.clears = style.colour && draws;
  if (onTerminal && zolma::TerminalColumns() > 0) style.columns = std::min(style.columns, zolma::TerminalColumns());
  if (!zolma::WriteStandardOutput(zolma::ShowBulletin(bytes, style), why, style.colour)) {
    zolma::WriteStandardError("zolmablt: cannot write: " + why + "\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> arguments = zolma::HostArguments(argc, argv);
  std::vector<const char*> words;
  for (const std::string& argument : arguments) words.push_back(argument.c_str());
  // Options are answered before the terminal or any file is touched.
  if (const std::optional<int> status = zolma::HandleOptions(static_cast<int>(words.size()), words.data(),
                                                             zolma::BulletinProgramInfo(), stdout, stderr)) {
    return *status;
  }
  if (const auto show = zolma::ParseShowArguments({arguments.begin() + 1, arguments.end()})) {
    if (const auto* refusal = std::get_if<zolma::OptionsAnswer>(&*show)) {
      zolma::WriteStandardError(refusal->error);
      return refusal->status;
    }
    return Show(std::get<zolma::ShowCommand>(*show));
  }
  const zolma::BulletinCommand command = zolma::CommandOfArguments(arguments);
  std::vector<std::string> warnings;
  // The generator asks nothing: on a small terminal it shows what fits and
  // never waits for a larger one, and plain lines do where no screen can be.
  return zolma::RunOnHost(
      "ZOLMABLT",
      [&](zolma::TextConsole& console) { return zolma::BulletinRun(console, command, &warnings).Run(); },
      warnings, zolma::HostOptions{true, true});
}
