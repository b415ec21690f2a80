#include "bulletin/bulletin_run.hpp"
#include "bulletin/command_line.hpp"
#include "console/host_program.hpp"

int main(int argc, char* argv[]) {
  const std::string commandText = zolma::CommandText(argc, argv);
  // The generator asks nothing: on a small terminal it shows what fits and
  // never waits for a larger one.
  return zolma::RunOnHost(
      "ZOLMABLT",
      [&](zolma::TextConsole& console) { return zolma::BulletinRun(console, commandText).Run(); },
      zolma::HostOptions{true});
}
