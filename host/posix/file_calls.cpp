// The file-system seam on POSIX: each call one system call or two.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <memory>

#include "files/file_system.hpp"
#include "host/posix/descriptor.hpp"

namespace zolma {

namespace {

// The system's codes that DOS had a word for; the rest (EISDIR, ETXTBSY, ...)
// are access errors.
constexpr HostCodeKind kKinds[] = {
    {ENOENT, ErrorKind::kFileNotFound}, {ENOTDIR, ErrorKind::kPathNotFound}, {ELOOP, ErrorKind::kPathNotFound},
    {ENAMETOOLONG, ErrorKind::kBadName}, {EILSEQ, ErrorKind::kBadName}, {EINVAL, ErrorKind::kBadName},
    {EACCES, ErrorKind::kAccessDenied}, {EPERM, ErrorKind::kAccessDenied}, {EMFILE, ErrorKind::kTooManyFiles},
    {ENFILE, ErrorKind::kTooManyFiles}, {EROFS, ErrorKind::kWriteProtected}, {ENXIO, ErrorKind::kNotReady},
    {ENOMEDIUM, ErrorKind::kNotReady}, {EIO, ErrorKind::kDeviceError}, {ENOSPC, ErrorKind::kDiskFull},
    {EDQUOT, ErrorKind::kDiskFull}, {EFBIG, ErrorKind::kDiskFull}, {EEXIST, ErrorKind::kNameTaken},
};

}  // namespace

std::span<const HostCodeKind> HostErrorKinds() { return kKinds; }

namespace {

HostError LastError() { return HostError::Of(errno); }

HostError Done(int result) { return result == 0 ? HostError{} : LastError(); }

const char* ForCalls(const std::string& path) { return path.empty() ? "." : path.c_str(); }

int DescriptorOf(HostHandle file) { return static_cast<int>(file); }

// One read or write, begun again when a signal cut it short before it moved
// a byte.
template <typename Call>
HostError Transfer(Call call, std::size_t& moved) {
  ssize_t result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  if (result < 0) return LastError();
  moved = static_cast<std::size_t>(result);
  return {};
}

FileStatus StatusOf(const struct stat& status) {
  FileStatus file;
  file.kind = S_ISREG(status.st_mode)   ? FileStatus::Kind::kOrdinary
              : S_ISDIR(status.st_mode) ? FileStatus::Kind::kFolder
              : S_ISLNK(status.st_mode) ? FileStatus::Kind::kLink
                                        : FileStatus::Kind::kOther;
  file.identity = FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  file.size = static_cast<std::uint64_t>(status.st_size);
  file.accessed = HostTime{status.st_atim.tv_sec, status.st_atim.tv_nsec};
  file.modified = HostTime{status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
  // DOS read-only means no write bit at all; the superuser is held to it too.
  file.readOnly = (status.st_mode & 0222) == 0;
  file.kept = static_cast<std::uint32_t>(status.st_mode & 07777);
  file.owner = status.st_uid;
  file.group = status.st_gid;
  return file;
}

// The signals that end a program are held while a new file stands beside
// the one it replaces, so that an end there (a shutdown, a hangup) leaves no
// unfinished file behind: they act once it is renamed or removed.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signalNumber : kEndingSignals) sigaddset(&ending, signalNumber);
    sigprocmask(SIG_BLOCK, &ending, &previous_);
  }
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Held by this open file from now on, or held by nothing because the file
// system keeps no locks; false when another holds it.
bool HeldNow(int descriptor) {
  if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) return true;
  return errno != EWOULDBLOCK && errno != EINTR;
}

class PosixFileSystem final : public FileSystem {
 public:
  PathStyle Style() const override { return PathStyle{'/', false, false}; }

  HostError StatusOfName(const std::string& path, FileStatus& status) override {
    struct stat found;
    if (lstat(path.c_str(), &found) != 0) return LastError();
    status = StatusOf(found);
    return {};
  }

  HostError ReadLink(const std::string& path, std::string& named) override {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) return errno == ENOENT ? HostError::Kind(ErrorKind::kChanged) : LastError();
    if (!S_ISLNK(status.st_mode)) return HostError::Kind(ErrorKind::kChanged);
    named.assign(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), named.data(), named.size());
    if (length < 0) return errno == EINVAL || errno == ENOENT ? HostError::Kind(ErrorKind::kChanged) : LastError();
    // Longer than the look said: another link took its place meanwhile.
    if (static_cast<std::size_t>(length) >= named.size()) return HostError::Kind(ErrorKind::kChanged);
    named.resize(static_cast<std::size_t>(length));
    return {};
  }

  HostError CheckWritable(const std::string& path) override {
    return Done(faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS));
  }

  HostError OpenForReading(const std::string& path, HostHandle& file) override {
    const int descriptor = OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return LastError();
    file = descriptor;
    return {};
  }

  HostError CreateNew(const std::string& path, const FileStatus* like, HostHandle& file) override {
    const int descriptor = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) return LastError();
    // A sweep that found the new file before it was held may hold it now, to
    // remove it, or have removed it already: the name is then taken, and the
    // file is left to the sweep. A file system without locks holds nothing.
    struct stat made;
    if (!HeldNow(descriptor) || !StillNamed(descriptor, path, made)) {
      close(descriptor);
      return HostError::Of(EEXIST);
    }
    if (like != nullptr) {
      // Ownership is kept where the system allows it (the superuser saving the
      // board's file); otherwise the new file is the saver's, with the old bits.
      // What the new file has already (the saver owns the old file, the mask
      // gave its bits) is not set again.
      const bool owned = static_cast<std::int64_t>(made.st_uid) == like->owner &&
                         static_cast<std::int64_t>(made.st_gid) == like->group;
      if (!owned) {
        [[maybe_unused]] const int ownerKept =
            fchown(descriptor, static_cast<uid_t>(like->owner), static_cast<gid_t>(like->group));
      }
      if ((!owned || (made.st_mode & 07777) != like->kept) && fchmod(descriptor, static_cast<mode_t>(like->kept)) != 0) {
        const HostError error = LastError();
        close(descriptor);
        unlink(path.c_str());
        return error;
      }
    }
    file = descriptor;
    return {};
  }

  HostError Write(HostHandle file, const char* data, std::size_t size, std::size_t& written) override {
    return Transfer([&] { return write(DescriptorOf(file), data, size); }, written);
  }

  HostError Read(HostHandle file, char* data, std::size_t size, std::size_t& got) override {
    return Transfer([&] { return read(DescriptorOf(file), data, size); }, got);
  }

  HostError Rewind(HostHandle file) override { return lseek(DescriptorOf(file), 0, SEEK_SET) == 0 ? HostError{} : LastError(); }

  HostError Flush(HostHandle file) override { return Done(fsync(DescriptorOf(file))); }

  HostError Close(HostHandle file) override { return Done(close(DescriptorOf(file))); }

  HostError StatusOfOpen(HostHandle file, FileStatus& status) override {
    struct stat found;
    if (fstat(DescriptorOf(file), &found) != 0) return LastError();
    status = StatusOf(found);
    return {};
  }

  HostError SetTimes(HostHandle file, const FileStatus& from) override {
    const struct timespec times[2] = {{from.accessed.seconds, from.accessed.fraction},
                                      {from.modified.seconds, from.modified.fraction}};
    return Done(futimens(DescriptorOf(file), times));
  }

  HostError RenameOver(const std::string& from, const std::string& to) override {
    return Done(rename(from.c_str(), to.c_str()));
  }

  HostError FlushFolder(const std::string& folder) override {
    const Descriptor folderFile(OpenRetrying(ForCalls(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFile.get() < 0) return {};
    const int result = fsync(folderFile.get());
    const int error = errno;
    // Some file systems cannot flush a folder, and a read-only one has nothing to flush.
    return result == 0 || error == EINVAL || error == EROFS ? HostError{} : HostError::Of(error);
  }

  HostError Remove(const std::string& path) override { return Done(unlink(path.c_str())); }

  HostError ListFolder(const std::string& folder, const std::string&, std::vector<std::string>& names) override {
    const Descriptor listing(OpenRetrying(ForCalls(folder), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC));
    if (listing.get() < 0) return LastError();
    EachFolderEntry(listing.get(), [&](std::string_view name) { names.emplace_back(name); });
    return {};
  }

  HostHandle OpenIfUnheld(const std::string& path) override {
    const int descriptor = OpenRetrying(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return kNoHandle;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
      close(descriptor);
      return kNoHandle;
    }
    return descriptor;
  }

  HostError RemoveHeld(HostHandle file, const std::string& path) override {
    if (!StillNamed(DescriptorOf(file), path)) return HostError::Of(ENOENT);
    return Done(unlink(path.c_str()));
  }

  bool ProcessRuns(unsigned long processId) override {
    return kill(static_cast<pid_t>(processId), 0) == 0 || errno != ESRCH;
  }

  unsigned long ProcessId() override { return static_cast<unsigned long>(getpid()); }

  std::shared_ptr<void> HoldEnding() override { return std::make_shared<EndingSignalsHeld>(); }

  // A held signal that is ignored ends nothing when let through.
  bool EndingWaits() override {
    sigset_t pending;
    if (sigpending(&pending) != 0) return false;
    for (int signalNumber : kEndingSignals) {
      if (sigismember(&pending, signalNumber) != 1) continue;
      struct sigaction action {};
      if (sigaction(signalNumber, nullptr, &action) != 0) return true;
      if ((action.sa_flags & SA_SIGINFO) != 0 || action.sa_handler != SIG_IGN) return true;
    }
    return false;
  }
};

}  // namespace

FileSystem& HostFileSystem() {
  static PosixFileSystem files;
  return files;
}

}  // namespace zolma
