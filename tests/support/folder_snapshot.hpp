// What a test compares to show that a run touched nothing under a folder.
#pragma once

#include <map>
#include <string>

namespace zolma {

// Every entry under the folder (links not followed) with its kind and
// permission bits, its modification time to the nanosecond and, for an
// ordinary file, its bytes; keyed by the path relative to the folder.
std::map<std::string, std::string> FolderSnapshot(const std::string& folder);

}  // namespace zolma
