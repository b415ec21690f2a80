// A small program on the console for the end-to-end tests of the host
// terminal. Modes: line (a framed window and one line read), fail (a failure
// report), internal (memory running out, a fault of the program itself), page
// (fifteen door-like rows between two prompts), print (lines only, no keys).
#include <new>
#include <string>

#include "host/host_program.hpp"
#include "files/run_failure.hpp"
#include "console/text_console.hpp"
#include "console/windman/windman.hpp"

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "line";
  return zolma::RunOnHost("CONSOLE", [&](zolma::TextConsole& console) {
    console.ClearScreen();
    if (mode == "print") {
      console.PrintText("Door list written");
      console.PrintInline("Bye");
      return 0;
    }
    zolma::DrawFramedWindow(console, 2, 2, 4, 79, 2, 15, 0, 0, 0, 14, "DEMO", 0, 0);
    console.Locate(6, 1);
    if (mode == "fail") {
      console.PrintInline("Reading the catalogue");
      throw zolma::RunFailure("Permission denied", "reading ZOLMA.CFG");
    }
    if (mode == "internal") {
      console.PrintInline("Reading the catalogue");
      throw std::bad_alloc();
    }
    if (mode == "page") {
      console.InputLine("Go? ");
      for (int door = 1; door <= 15; ++door) {
        console.SetColor(door % 2 ? 11 : 14, 0);
        console.PrintText(std::to_string(door) + "  Door number " + std::to_string(door) +
                          " of the board \x10 some category     P");
      }
      console.SetColor(7, 0);
      console.InputLine("Command? ");
      return 0;
    }
    console.SetColor(14, 0);
    const std::string answer = console.InputLine("Your name: ");
    console.SetColor(7, 0);
    console.PrintText("Hello, " + answer + ".");
    return 0;
  });
}
