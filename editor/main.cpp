#include <cstdio>
#include <optional>

#include "host/host_program.hpp"
#include "editor/command_line.hpp"
#include "editor/door_editor.hpp"

int main(int argc, char* argv[]) {
  // Options are answered, or refused, before the terminal or any file is touched.
  if (const std::optional<int> status = zolma::HandleOptions(argc, argv, zolma::EditorProgramInfo(), stdout, stderr)) {
    return *status;
  }
  return zolma::RunOnHost("ZOLMAED3", [](zolma::TextConsole& console) {
    zolma::DoorEditor editor(console);
    return editor.Run();
  });
}
