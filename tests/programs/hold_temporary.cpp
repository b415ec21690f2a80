// Stands for a run that is writing its new files: makes each file named on
// the command line as the replace makes its new file (held from creation),
// writes a part into it, says "held" on standard output, and then holds them
// until standard input ends or the process is killed. Nothing is removed:
// the files stay as a killed run leaves them.
//   hold_temporary FILE...
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "files/file_system.hpp"

int main(int argc, char** argv) {
  zolma::FileSystem& files = zolma::HostFileSystem();
  std::vector<zolma::HostHandle> held;
  for (int i = 1; i < argc; ++i) {
    zolma::HostHandle file = zolma::kNoHandle;
    std::size_t written = 0;
    if (files.CreateNew(argv[i], nullptr, file) || files.Write(file, "part of a file", 14, written)) {
      std::perror(argv[i]);
      return 1;
    }
    held.push_back(file);
  }
  std::puts("held");
  std::fflush(stdout);
  char byte;
  while (read(0, &byte, 1) > 0) {
  }
  return 0;
}
