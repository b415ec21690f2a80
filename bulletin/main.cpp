#include "bulletin/bulletin_run.hpp"
#include "bulletin/command_line.hpp"
#include "host/posix/host_program.hpp"

int main(int argc, char* argv[]) {
  const std::string commandText = zolma::CommandText(argc, argv);
  return zolma::RunOnHost("ZOLMABLT", [&](zolma::TextConsole& console) {
    return zolma::BulletinRun(console, commandText).Run();
  });
}
