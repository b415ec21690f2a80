#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bulletin/bulletin_run.hpp"
#include "bulletin/command_line.hpp"
#include "host/host_program.hpp"
#include "host/host_start.hpp"

int main(int argc, char* argv[]) {
  const std::vector<std::string> arguments = zolma::HostArguments(argc, argv);
  std::vector<const char*> words;
  for (const std::string& argument : arguments) words.push_back(argument.c_str());
  // Options are answered before the terminal or any file is touched.
  if (const std::optional<int> status = zolma::HandleOptions(static_cast<int>(words.size()), words.data(),
                                                             zolma::BulletinProgramInfo(), stdout, stderr)) {
    return *status;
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
