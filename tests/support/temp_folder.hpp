// A fresh folder for one test: made under the system's temporary folder, the
// current folder for as long as the object lives, removed with everything in
// it afterwards. The file helpers below name files relative to the current
// folder and forget what the file services learnt of folders, so a test can
// change files behind the services' back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolma {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's absolute path.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// Writes the bytes as the whole file (folders on the way are made).
void WriteFileBytes(const std::string& name, std::string_view bytes);

// The whole file's bytes; fails the test and gives "" when it cannot be read.
std::string ReadFileBytes(const std::string& name);

// The names in a folder ("." for the current one), sorted.
std::vector<std::string> FolderNames(const std::string& folder = ".");

// Copies a file or a whole folder (the sample board, say) to a new name.
void CopyTree(const std::string& from, const std::string& to);

}  // namespace zolma
