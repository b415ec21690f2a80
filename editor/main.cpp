#include "console/host_program.hpp"
#include "editor/door_editor.hpp"

int main() {
  return zolma::RunOnHost("ZOLMAED3", [](zolma::TextConsole& console) {
    zolma::DoorEditor editor(console);
    return editor.Run();
  });
}
