/*
 * Walks a folder tree and turns each entry into one line of state, so that two snapshots can be
 * compared as plain maps.
 */
#include "support/folder_snapshot.hpp"

#include <sys/stat.h>

#include <filesystem>

#include "support/temp_folder.hpp"

namespace zolma {

std::map<std::string, std::string> FolderSnapshot(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    struct stat status {};
    lstat(entry.path().c_str(), &status);
    // The mode is one decimal number holding kind and permissions: an ordinary file with 0644
    // gives 33188.
    std::string state = std::to_string(status.st_mode) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
                        std::to_string(status.st_mtim.tv_nsec);
    if (entry.is_regular_file()) state += " " + ReadFileBytes(entry.path());
    entries[fs::relative(entry.path(), folder)] = state;
  }
  return entries;
}

}  // namespace zolma
