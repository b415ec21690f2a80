#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/host_program.hpp"
#include "host/host_start.hpp"
#include "editor/command_line.hpp"
#include "editor/door_editor.hpp"

int main(int argc, char* argv[]) {
  const std::vector<std::string> arguments = zolma::HostArguments(argc, argv);
  std::vector<const char*> words;
  for (const std::string& argument : arguments) words.push_back(argument.c_str());
  // Options are answered, or refused, before the terminal or any file is touched.
  if (const std::optional<int> status = zolma::HandleOptions(static_cast<int>(words.size()), words.data(),
                                                             zolma::EditorProgramInfo(), stdout, stderr)) {
    return *status;
  }
  return zolma::RunOnHost("ZOLMAED3", [](zolma::TextConsole& console) {
    zolma::DoorEditor editor(console);
    return editor.Run();
  });
}
