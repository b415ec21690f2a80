// A file system for tests, in front of the host's for as long as it lives:
// it passes every call on, and can make them fail as a full disk, a taken
// name or a neighbour's change would.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "files/file_system.hpp"

namespace zolma {

class TestFileSystem final : public FileSystem {
 public:
  TestFileSystem();

  // The n-th write from now on fails as on a full disk; 0 turns it off.
  void FailNthWrite(int n) { writesUntilFailure_ = n; }
  // The disk takes only this many more bytes: the write that reaches past
  // them writes what fits, and the next one fails as on a full disk.
  // Negative turns it off.
  void DiskFullAfterBytes(long long bytes) { bytesUntilDiskFull_ = bytes; }
  // The next n exclusive creations find their name taken (none is made).
  void RefuseExclusiveCreates(int n) { createsToRefuse_ = n; }
  // Runs when a new file is written and flushed, just before the replace
  // takes its last look at the target and renames the file over it (to swap
  // another object in there); empty turns it off.
  void BeforeRename(std::function<void()> call) { beforeRename_ = std::move(call); }

  // An end from outside is taken to wait once this many more writes were
  // made (on top of the host's own); negative turns it off.
  void EndingWaitsAfterWrites(long long writes) {
    endingAfterWrites_ = writes < 0 ? -1 : static_cast<long long>(writeSizes_.size()) + writes;
  }

  // The names whose creation was refused, in order.
  const std::vector<std::string>& refusedNames() const { return refused_; }
  // The size of every write call that went on to the host, in order.
  const std::vector<std::size_t>& writeSizes() const { return writeSizes_; }
  // How many folders were listed.
  int listings() const { return listings_; }

  PathStyle Style() const override { return host_.Style(); }
  HostError StatusOfName(const std::string& path, FileStatus& status) override {
    return host_.StatusOfName(path, status);
  }
  HostError ReadLink(const std::string& path, std::string& named) override { return host_.ReadLink(path, named); }
  HostError CheckWritable(const std::string& path) override { return host_.CheckWritable(path); }
  HostError OpenForReading(const std::string& path, HostHandle& file) override {
    return host_.OpenForReading(path, file);
  }
  HostError CreateNew(const std::string& path, const FileStatus* like, HostHandle& file) override;
  HostError Write(HostHandle file, const char* data, std::size_t size, std::size_t& written) override;
  HostError Read(HostHandle file, char* data, std::size_t size, std::size_t& got) override {
    return host_.Read(file, data, size, got);
  }
  HostError Rewind(HostHandle file) override { return host_.Rewind(file); }
  HostError Flush(HostHandle file) override;
  HostError Close(HostHandle file) override {
    made_.erase(file);
    return host_.Close(file);
  }
  HostError StatusOfOpen(HostHandle file, FileStatus& status) override { return host_.StatusOfOpen(file, status); }
  HostError SetTimes(HostHandle file, const FileStatus& from) override { return host_.SetTimes(file, from); }
  HostError RenameOver(const std::string& from, const std::string& to) override {
    return host_.RenameOver(from, to);
  }
  HostError FlushFolder(const std::string& folder) override { return host_.FlushFolder(folder); }
  HostError Remove(const std::string& path) override { return host_.Remove(path); }
  HostError ListFolder(const std::string& folder, const std::string& start,
                       std::vector<std::string>& names) override {
    ++listings_;
    return host_.ListFolder(folder, start, names);
  }
  bool ProcessRuns(unsigned long processId) override { return host_.ProcessRuns(processId); }
  HostHandle OpenIfUnheld(const std::string& path) override { return host_.OpenIfUnheld(path); }
  HostError RemoveHeld(HostHandle file, const std::string& path) override { return host_.RemoveHeld(file, path); }
  unsigned long ProcessId() override { return host_.ProcessId(); }
  std::shared_ptr<void> HoldEnding() override { return host_.HoldEnding(); }
  bool EndingWaits() override {
    return (endingAfterWrites_ >= 0 && static_cast<long long>(writeSizes_.size()) >= endingAfterWrites_) ||
           host_.EndingWaits();
  }

 private:
  FileSystem& host_;
  FileSystemInUse inUse_;
  int writesUntilFailure_ = 0;
  long long bytesUntilDiskFull_ = -1;
  int createsToRefuse_ = 0;
  std::vector<std::string> refused_;
  std::vector<std::size_t> writeSizes_;
  int listings_ = 0;
  long long endingAfterWrites_ = -1;
  std::function<void()> beforeRename_;
  std::set<HostHandle> made_;  // the open files that CreateNew made
};

// The message of the RunFailure the call throws, or "" when it throws none.
std::string FailureOf(const std::function<void()>& call);

}  // namespace zolma
