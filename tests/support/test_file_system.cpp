/*
 * Applies the failures a test has set before passing a call to the host, so a refused call never
 * reaches it. New files' handles are remembered until their first good flush or their close.
 */
#include "support/test_file_system.hpp"

#include <algorithm>

#include "files/run_failure.hpp"

namespace zolma {

TestFileSystem::TestFileSystem() : host_(HostFileSystem()), inUse_(*this) {}

HostError TestFileSystem::CreateNew(const std::string& path, const FileStatus* like, HostHandle& file) {
  if (createsToRefuse_ > 0) {
    --createsToRefuse_;
    const std::size_t end = path.find_last_of(Style().separator == '/' ? "/" : "\\/:");
    refused_.push_back(end == std::string::npos ? path : path.substr(end + 1));
    return HostError::Kind(ErrorKind::kNameTaken);
  }
  const HostError error = host_.CreateNew(path, like, file);
  if (!error) made_.insert(file);
  return error;
}

HostError TestFileSystem::Write(HostHandle file, const char* data, std::size_t size, std::size_t& written) {
  if (writesUntilFailure_ > 0 && --writesUntilFailure_ == 0) return HostError::Kind(ErrorKind::kDiskFull);
  if (bytesUntilDiskFull_ >= 0) {
    if (bytesUntilDiskFull_ == 0) return HostError::Kind(ErrorKind::kDiskFull);
    // With 10 bytes left, a write of 16 goes on as 10; once the host has taken them all, 0 are
    // left and the next write fails.
    size = std::min(size, static_cast<std::size_t>(bytesUntilDiskFull_));
  }
  writeSizes_.push_back(size);
  const HostError error = host_.Write(file, data, size, written);
  if (!error && bytesUntilDiskFull_ >= 0) bytesUntilDiskFull_ -= static_cast<long long>(written);
  return error;
}

HostError TestFileSystem::Flush(HostHandle file) {
  const HostError error = host_.Flush(file);
  // The erase comes before the hook test, so a file's first good flush uses up its one chance even
  // when no hook is set.
  if (!error && made_.erase(file) > 0 && beforeRename_) beforeRename_();
  return error;
}

std::string FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RunFailure& failure) {
    return failure.message();
  }
  return "";
}

}  // namespace zolma
