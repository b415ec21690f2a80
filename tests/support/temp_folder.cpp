/*
 * Gives a test its own current folder and removes it afterwards, with helpers to write, read, list
 * and copy files there. Whatever changes files or the current folder ends with ForgetFolderIndex,
 * so that the file services do not answer from what they learnt before; a new helper that changes
 * files needs the same call.
 */
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "files/dos_files.hpp"

namespace zolma {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  previous_ = fs::current_path().string();
  // A new folder under a name nobody else holds (made with owner rights,
  // as mkdtemp would, on every host).
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const fs::path candidate = fs::temp_directory_path() / ("zolma-test-" + std::to_string(random() % 1000000000));
    std::error_code error;
    // create_directory gives false for a name that already exists, so a folder of someone else is
    // never taken over; another number is tried, up to 100 times.
    if (fs::create_directory(candidate, error)) {
      fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, error);
      path_ = candidate.string();
    }
  }
  if (path_.empty()) throw std::runtime_error("cannot make a temporary folder");
  fs::current_path(path_);
  ForgetFolderIndex();
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The test's folder is left before it is removed. Errors go to ignored here and below, as a
  // destructor must not throw.
  fs::current_path(previous_, ignored);
  // Tests take rights away; give them back so that everything can go.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Links are passed over, because changing rights through one would reach a folder outside. A
    // folder gets its rights before the iterator steps into it.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
  ForgetFolderIndex();
}

void WriteFileBytes(const std::string& name, std::string_view bytes) {
  fs::path path(name);
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check, so that a failure to flush the last bytes is noticed as well.
  out.close();
  if (!out) ADD_FAILURE() << "cannot write " << name;
  ForgetFolderIndex();
}

std::string ReadFileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << name;
    return "";
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // The iterator's order is unspecified; sorting lets tests compare the list directly.
  std::sort(names.begin(), names.end());
  return names;
}

void CopyTree(const std::string& from, const std::string& to) {
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  ForgetFolderIndex();
}

}  // namespace zolma
