// What the fuzz targets share: a check that stops the run with the input
// kept, and a scratch folder that the targets whose code works on the
// current folder ("zolma.cfg") run in.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace zolma::fuzz {

// Says which check failed (the caller's file and line) before it stops.
inline void Check(bool condition, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "check failed at %s:%d\n", file, line);
  __builtin_trap();
}

// Makes a fresh folder under the temporary folder ($TMPDIR, else /tmp) the
// current one, once per process, and removes it at the end. Its absolute path.
inline const std::string& EnterScratchFolder() {
  // Never destroyed: the handler that removes the folder runs after the
  // program's static objects are gone.
  static const std::string& folder = *new std::string([] {
    const char* temp = std::getenv("TMPDIR");
    std::string pattern = std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") + "/zolma-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    if (chdir(pattern.c_str()) != 0) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::permissions(EnterScratchFolder(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
      std::filesystem::remove_all(EnterScratchFolder(), ignored);
    });
    return pattern;
  }());
  return folder;
}

// Removes everything in the folder, which stays.
inline void EmptyFolder(const std::string& folder) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

// Enters the scratch folder and removes everything an earlier run left in it.
inline void EnterEmptyScratchFolder() { EmptyFolder(EnterScratchFolder()); }

inline void WriteWholeFile(const char* name, std::string_view bytes) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(static_cast<bool>(file));
}

inline void WriteWholeFile(const std::string& name, std::string_view bytes) {
  WriteWholeFile(name.c_str(), bytes);
}

inline std::string ReadWholeFile(const char* name) {
  std::ifstream file(name, std::ios::binary);
  Check(static_cast<bool>(file));
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline std::string ReadWholeFile(const std::string& name) { return ReadWholeFile(name.c_str()); }

// A file's identity, to tell a file written anew from one left alone. The
// inode alone does not tell: a file replaced twice may get its first inode
// back. A file given an old time with MarkAsOld that is written anew has the
// time of the writing.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec modified = {};
  bool operator==(const FileIdentity& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

inline FileIdentity IdentityOf(const std::string& name) {
  struct stat status;
  if (stat(name.c_str(), &status) != 0) return {};
  return FileIdentity{true, status.st_dev, status.st_ino, status.st_mtim};
}

// Sets the file's modification time to 1 January 2000.
inline void MarkAsOld(const std::string& name) {
  const struct timespec times[2] = {{946684800, 0}, {946684800, 0}};
  Check(utimensat(AT_FDCWD, name.c_str(), times, 0) == 0);
}

}  // namespace zolma::fuzz
