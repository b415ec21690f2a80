/*
 * Supplies the editor's name, version and help text as one ProgramInfo, which main hands to
 * HandleOptions before the console session starts.
 */
#include "editor/command_line.hpp"

#ifndef ZOLMA_VERSION
#error "ZOLMA_VERSION is given by the build (the project version)"
#endif

namespace zolma {
namespace {

// This is fixed text: "fifteen at a time" has to be reworded by hand when kPageLength changes.
constexpr std::string_view kHelpText =
    "Usage: zolmaed3\n"
    "       zolmaed3 -h | --help | -V | --version\n"
    "\n"
    "The full-screen editor of a board's door catalogue \"zolma.cfg\".\n"
    "Start it in the board folder that holds zolma.cfg (found without regard\n"
    "to case). It copies the catalogue to zolma.bak, offers to convert a file\n"
    "of the older layout, lists the doors fifteen at a time and lets you\n"
    "Add, Change, Delete and Insert doors; Q asks whether to save the session.\n"
    "Without a zolma.cfg it starts an empty catalogue, written when you save.\n"
    "\n"
    "It needs a terminal of at least 80 x 25. Arguments that do not begin\n"
    "with \"-\" are ignored.\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "See zolmaed3(1); the bulletin generator is zolmablt(1).\n";

}  // namespace

const ProgramInfo& EditorProgramInfo() {
  // Built on the first call and kept until the program exits, so the returned reference stays
  // valid for its callers.
  static const ProgramInfo info{"zolmaed3", ZOLMA_VERSION, kHelpText, true};
  return info;
}

}  // namespace zolma
