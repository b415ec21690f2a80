#include <cstdio>
#include <optional>

#include "bulletin/bulletin_run.hpp"
#include "bulletin/command_line.hpp"
#include "host/host_program.hpp"

int main(int argc, char* argv[]) {
  // Options are answered before the terminal or any file is touched.
  if (const std::optional<int> status =
          zolma::HandleOptions(argc, argv, zolma::BulletinProgramInfo(), stdout, stderr)) {
    return *status;
  }
  const std::string commandText = zolma::CommandText(argc, argv);
  std::vector<std::string> warnings;
  // The generator asks nothing: on a small terminal it shows what fits and
  // never waits for a larger one.
  return zolma::RunOnHost(
      "ZOLMABLT",
      [&](zolma::TextConsole& console) { return zolma::BulletinRun(console, commandText, &warnings).Run(); },
      warnings, zolma::HostOptions{true});
}
