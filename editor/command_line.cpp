#include "editor/command_line.hpp"

#include <cerrno>
#include <cstring>
#include <string_view>

#ifndef ZOLMA_VERSION
#error "ZOLMA_VERSION is given by the build (the project version)"
#endif

namespace zolma {
namespace {

constexpr std::string_view kVersionText = "zolmaed3 " ZOLMA_VERSION "\n";

constexpr std::string_view kHelpText =
    "Usage: zolmaed3\n"
    "       zolmaed3 --help | --version\n"
    "\n"
    "The full-screen editor of a board's door catalogue \"zolma.cfg\".\n"
    "Start it in the board folder that holds zolma.cfg (found without regard\n"
    "to case). It copies the catalogue to zolma.bak, offers to convert a file\n"
    "of the older layout, lists the doors fifteen at a time and lets you\n"
    "Add, Change, Delete and Insert doors; Q asks whether to save the session.\n"
    "Without a zolma.cfg it starts an empty catalogue, written when you save.\n"
    "\n"
    "It needs a terminal of at least 80 x 25. Other arguments are ignored.\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "See zolmaed3(1); the bulletin generator is zolmablt(1).\n";

int Print(std::string_view text, std::FILE* out) {
  std::fwrite(text.data(), 1, text.size(), out);
  // A help that went nowhere (a full disk, a closed pipe) is not a success.
  if (std::fflush(out) != 0 || std::ferror(out) != 0) {
    const int error = errno;
    std::fprintf(stderr, "zolmaed3: cannot write: %s\n", std::strerror(error));
    return 1;
  }
  return 0;
}

}  // namespace

std::optional<int> HandleInfoArguments(int argc, char** argv, std::FILE* out) {
  if (argc != 2 || argv == nullptr || argv[1] == nullptr) {
    return std::nullopt;
  }
  const std::string_view argument = argv[1];
  if (argument == "--help") {
    return Print(kHelpText, out);
  }
  if (argument == "--version") {
    return Print(kVersionText, out);
  }
  return std::nullopt;
}

}  // namespace zolma
