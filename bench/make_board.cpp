// Makes a board folder for the benchmarks: a "zolma.cfg" of N 80-column doors
// and a usage folder "PPE" holding a usage file for most doors (every tenth
// door has none; with "every", every door has one; with "none" there is no
// usage folder at all) and M other files, as a busy board's PPE folder has.
// The usage files are spelled as DOS writes them, in capitals ("001.LST"):
// the name the door number gives ("001.lst") is not the one on disk.
//
//   make_board FOLDER DOORS OTHER_FILES [most|every|none]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) {
    std::fprintf(stderr, "make_board: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// The other files are empty: the bulletin never reads them, and millions of
// them take no data blocks.
void MakeEmptyFile(const std::filesystem::path& path) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0 || close(descriptor) != 0) {
    std::fprintf(stderr, "make_board: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string shape = argc == 5 ? argv[4] : "most";
  if ((argc != 4 && argc != 5) || (shape != "most" && shape != "every" && shape != "none")) {
    std::fprintf(stderr, "usage: make_board FOLDER DOORS OTHER_FILES [most|every|none]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  char* end = nullptr;
  const long doors = std::strtol(argv[2], &end, 10);
  const bool doorsRead = *end == '\0' && doors >= 0;
  const long others = std::strtol(argv[3], &end, 10);
  if (!doorsRead || *end != '\0' || others < 0) {
    std::fprintf(stderr, "make_board: DOORS and OTHER_FILES are counts\n");
    return 2;
  }
  const std::filesystem::path usage = folder / "PPE";
  std::filesystem::create_directories(shape == "none" ? folder : usage);

  static const char* const kHighlights = "*&^ ";
  std::string catalogue;
  catalogue.reserve(static_cast<std::size_t>(doors) * 82);
  for (long n = 1; n <= doors; ++n) {
    const bool ppe = n % 3 == 0;
    std::string line = Padded("Door number " + std::to_string(n) + " of the benchmark board", 41);
    line += ',';
    line += Padded(ppe ? "C:\\PCB\\PPE\\" : "", 23);
    line += ',';
    line += n % 10 == 0 ? ' ' : static_cast<char>('0' + n % 10);
    line += ',';
    line += ppe ? '!' : ' ';
    line += ',';
    line += kHighlights[n % 4];
    line += ',';
    std::string shortcut = "D" + std::to_string(n);
    line += std::string(8 - std::min<std::size_t>(8, shortcut.size()), ' ') + shortcut.substr(0, 8);
    catalogue += line + "\r\n";
    if (shape == "every" || (shape == "most" && n % 10 != 0)) {
      char name[32];
      std::snprintf(name, sizeof name, "%03ld.LST", n);
      char item[64];
      std::snprintf(item, sizeof item, "%02ld-%02ld-26 %ld\r\n", n % 12 + 1, n % 28 + 1, n * 7 % 10000);
      WriteFile(usage / name, item);
    }
  }
  WriteFile(folder / "zolma.cfg", catalogue);
  for (long m = 1; shape != "none" && m <= others; ++m) {
    MakeEmptyFile(usage / ("OTHER" + std::to_string(m) + ".PPE"));
  }
  return 0;
}
