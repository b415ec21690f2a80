// What the fuzz targets share: a check that stops the run with the input
// kept, and a scratch folder on a memory file system that the targets whose
// code works on the current folder ("zolma.cfg") run in.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace zolma::fuzz {

inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Makes a fresh folder the current one, once per process, and removes it at
// the end. /dev/shm keeps the many small writes and flushes off the disk.
inline void EnterScratchFolder() {
  static const bool entered = [] {
    std::string base = "/dev/shm";
    if (access(base.c_str(), W_OK) != 0) {
      const char* temp = std::getenv("TMPDIR");
      base = temp != nullptr && *temp != '\0' ? temp : "/tmp";
    }
    std::string pattern = base + "/zolma-fuzz-XXXXXX";
    static std::string folder;
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    if (chdir(folder.c_str()) != 0) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return true;
  }();
  (void)entered;
}

inline void WriteWholeFile(const char* name, std::string_view bytes) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(static_cast<bool>(file));
}

inline std::string ReadWholeFile(const char* name) {
  std::ifstream file(name, std::ios::binary);
  Check(static_cast<bool>(file));
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace zolma::fuzz
