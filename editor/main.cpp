#include <cstdio>
#include <optional>

#include "host/posix/host_program.hpp"
#include "editor/command_line.hpp"
#include "editor/door_editor.hpp"

int main(int argc, char* argv[]) {
  // --help and --version answer without touching the terminal or any file.
  if (const std::optional<int> status = zolma::HandleInfoArguments(argc, argv, stdout)) {
    return *status;
  }
  return zolma::RunOnHost("ZOLMAED3", [](zolma::TextConsole& console) {
    zolma::DoorEditor editor(console);
    return editor.Run();
  });
}
