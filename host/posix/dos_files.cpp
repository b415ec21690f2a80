#include "files/dos_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

#include "files/run_failure.hpp"
#include "files/temp_names.hpp"

namespace zolma {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// The first read of a file is small: a usage file fits in it, and the buffer
// is zeroed as it grows, which for hundreds of small files cost more than
// reading them.
constexpr std::size_t kFirstReadChunk = 256;
// A file goes out in one write: the largest a system call takes on Linux is
// just under 2 GiB, which no file of a board comes near.
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;
constexpr int kTempNameTries = 1000;
constexpr char kBadFileName[] = "Bad file name";

int writesUntilFailure = 0;
long long bytesUntilDiskFull = -1;
std::function<void()> beforeRename;
int folderScans = 0;

// Folded name -> the spelling on disk that a look-up without regard to case
// takes (the smallest in byte order, so that the choice does not depend on
// the order in which the folder lists its entries).
using FolderIndex = std::unordered_map<std::string, std::string>;

std::map<std::string, FolderIndex>& Indexes() {
  static std::map<std::string, FolderIndex> indexes;
  return indexes;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// "" is the current folder.
std::string Join(const std::string& folder, std::string_view part) {
  if (folder.empty()) return std::string(part);
  std::string path;
  path.reserve(folder.size() + 1 + part.size());
  path.append(folder);
  if (folder.back() != '/') path.push_back('/');
  path.append(part);
  return path;
}

std::string FolderOf(const std::string& host) {
  std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return host.substr(0, slash);
}

std::string BaseOf(const std::string& host) {
  std::size_t slash = host.rfind('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

const char* FolderForCalls(const std::string& folder) { return folder.empty() ? "." : folder.c_str(); }

// The index is kept by absolute folder name, so that a change of the current
// folder never makes one folder's index stand for another.
std::string IndexKey(const std::string& folder) {
  if (!folder.empty() && folder[0] == '/') return folder;
  char cwd[PATH_MAX];
  std::string base = getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) : std::string();
  return folder.empty() ? base : base + "/" + folder;
}

void Remember(FolderIndex& index, const std::string& name) {
  auto [it, added] = index.emplace(Folded(name), name);
  if (!added && name < it->second) it->second = name;
}

FolderIndex& IndexOf(const std::string& folder) {
  std::string key = IndexKey(folder);
  auto found = Indexes().find(key);
  if (found != Indexes().end()) return found->second;
  FolderIndex& index = Indexes()[key];
  ++folderScans;
  // A folder that cannot be read is remembered as empty: its look-ups keep
  // the spelling given, and the call that uses the name reports why.
  if (DIR* dir = opendir(FolderForCalls(folder))) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") Remember(index, name);
    }
    closedir(dir);
  }
  return index;
}

void RememberCreated(const std::string& host) {
  std::string folder = FolderOf(host);
  auto found = Indexes().find(IndexKey(folder));
  if (found != Indexes().end()) Remember(found->second, BaseOf(host));
}

std::string Spelling(const std::string& folder, std::string_view part) {
  if (part.find('\0') != std::string_view::npos) return std::string(part);
  struct stat status;
  if (lstat(Join(folder, part).c_str(), &status) == 0 || errno != ENOENT) return std::string(part);
  const FolderIndex& index = IndexOf(folder);
  auto found = index.find(Folded(part));
  return found == index.end() ? std::string(part) : found->second;
}

bool BadName(std::string_view dosName) {
  return dosName.empty() || dosName.find('\0') != std::string_view::npos;
}

// A missing name whose folder is missing too is a missing path.
int Refined(int error, const std::string& host) {
  if (error != ENOENT) return error;
  struct stat status;
  std::string folder = FolderOf(host);
  if (stat(FolderForCalls(folder), &status) != 0 || !S_ISDIR(status.st_mode)) return ENOTDIR;
  return error;
}

[[noreturn]] void Fail(int error, bool creating, std::string_view place, std::string_view dosName) {
  throw RunFailure(DosMessage(error, creating), std::string(place), {std::string(dosName)});
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int descriptor;
  do {
    descriptor = open(path, flags, mode);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// 0, or the errno of the failed write.
int WriteAll(int descriptor, const char* data, std::size_t size) {
  while (size > 0) {
    if (writesUntilFailure > 0 && --writesUntilFailure == 0) return ENOSPC;
    std::size_t piece = std::min(size, kLargestWrite);
    if (bytesUntilDiskFull >= 0) {
      if (bytesUntilDiskFull == 0) return ENOSPC;
      piece = std::min(piece, static_cast<std::size_t>(bytesUntilDiskFull));
      bytesUntilDiskFull -= static_cast<long long>(piece);
    }
    ssize_t written = write(descriptor, data, piece);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return ENOSPC;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

// Reads until the buffer is full or the file ends; the count read, or -1.
ssize_t ReadFull(int descriptor, char* data, std::size_t size) {
  std::size_t total = 0;
  while (total < size) {
    ssize_t got = read(descriptor, data + total, size - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(total);
}

// DOS read-only means no write bit at all; the superuser is held to it too.
int WriteRefusal(const std::string& host, const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if ((status.st_mode & 0222) == 0) return EACCES;
  if (faccessat(AT_FDCWD, host.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

// A descriptor closed on every way out of the scope that opened it.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return descriptor_; }
  // 0, or the errno of a failed close.
  int Close() {
    int result = close(descriptor_);
    descriptor_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int descriptor_;
};

// The signals that end a program are held while a new file stands beside
// the one it replaces, so that an end there (a shutdown, a hangup) leaves no
// unfinished file behind: they act once it is renamed or removed.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&ending, signalNumber);
    sigprocmask(SIG_BLOCK, &ending, &previous_);
  }
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

FileIdentity IdentityOf(const struct stat& status) {
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// The start of the hidden names of a process's new files for the target:
// ".<name>.<process id>." in the target's folder, then a number and ".tmp".
std::string TempPrefix(const std::string& target, long processId) {
  return Join(FolderOf(target), TempNameStart(BaseOf(target)) + std::to_string(processId) + ".");
}

// Links followed before a chain of them counts as a loop, as the system does.
constexpr int kMostLinksFollowed = 40;

// Where a file that is written anew goes: the name itself, or what its chain
// of links names, which is replaced in its own folder while the links stay.
struct ReplaceTarget {
  std::string path;
  bool exists = false;  // an ordinary file stands there (status is its own)
  struct stat status {};
};

// The one rule for every file the programs write: a name is replaced only
// when it is missing or is an ordinary file, directly or through links; a
// dangling link gives the file it names. A folder, a pipe, a socket or a
// device is refused before anything is opened, so that nothing can block,
// and is never replaced. 0, or the errno of the refusal.
int FindReplaceTarget(const std::string& host, ReplaceTarget& target) {
  std::string path = host;
  for (int links = 0; links <= kMostLinksFollowed; ++links) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) return errno;
      target.path = path;
      target.exists = false;
      return 0;
    }
    if (S_ISLNK(status.st_mode)) {
      std::string named(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1, '\0');
      ssize_t length = readlink(path.c_str(), named.data(), named.size());
      if (length < 0) return errno;
      if (static_cast<std::size_t>(length) >= named.size()) return ENAMETOOLONG;
      named.resize(static_cast<std::size_t>(length));
      if (named.empty()) return ENOENT;
      path = named.front() == '/' ? named : Join(FolderOf(path), named);
      continue;
    }
    if (!S_ISREG(status.st_mode)) return EISDIR;
    if (int refusal = WriteRefusal(path, status)) return refusal;
    target.path = path;
    target.exists = true;
    target.status = status;
    return 0;
  }
  return ELOOP;
}

// A new file beside a replace target, under a hidden name that carries the
// process id (so that a leftover of a killed run can be told from one being
// written). Commit puts it in the target's place; otherwise it is removed.
// The ending signals are held while it stands.
class NewFileBeside {
 public:
  NewFileBeside() = default;
  ~NewFileBeside() {
    if (descriptor_ >= 0) close(descriptor_);
    if (!temp_.empty()) unlink(temp_.c_str());
  }
  NewFileBeside(const NewFileBeside&) = delete;
  NewFileBeside& operator=(const NewFileBeside&) = delete;

  // 0, or the errno of the failed call.
  int Create(const ReplaceTarget& target) {
    target_ = target.path;
    created_ = !target.exists;
    std::string prefix = TempPrefix(target_, getpid());
    int descriptor = -1;
    std::string temp;
    for (int attempt = 0; attempt < kTempNameTries && descriptor < 0; ++attempt) {
      temp = prefix + std::to_string(attempt) + kTempEnd;
      descriptor = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (descriptor < 0 && errno != EEXIST) return Refined(errno, target_);
    }
    if (descriptor < 0) return EEXIST;
    descriptor_ = descriptor;
    temp_ = temp;
    if (target.exists) {
      // Ownership is kept where the system allows it (the superuser saving the
      // board's file); otherwise the new file is the saver's, with the old bits.
      [[maybe_unused]] int ownerKept = fchown(descriptor_, target.status.st_uid, target.status.st_gid);
      if (fchmod(descriptor_, target.status.st_mode & 07777) != 0) return errno;
    }
    return 0;
  }

  int get() const { return descriptor_; }

  // Flushes the new file, renames it over the target and flushes the folder.
  // 0, or the errno of the failed call (the new file is then gone).
  int Commit() {
    if (fsync(descriptor_) != 0) return errno;
    int result = close(descriptor_);
    descriptor_ = -1;
    if (result != 0) return errno;
    if (beforeRename) beforeRename();
    // What stands there may have changed while the file was written: only a
    // missing name or an ordinary file is ever renamed over.
    struct stat now;
    if (lstat(target_.c_str(), &now) == 0 ? !S_ISREG(now.st_mode) : errno != ENOENT) return EISDIR;
    if (rename(temp_.c_str(), target_.c_str()) != 0) return errno;
    temp_.clear();
    if (created_) RememberCreated(target_);
    Descriptor folderFile(OpenRetrying(FolderForCalls(FolderOf(target_)), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFile.get() >= 0 && fsync(folderFile.get()) != 0 && errno != EINVAL && errno != EROFS) return errno;
    return 0;
  }

 private:
  const EndingSignalsHeld held_;
  std::string target_;
  std::string temp_;
  int descriptor_ = -1;
  bool created_ = false;
};

}  // namespace

std::string HostPath(std::string_view dosName) {
  std::string path;
  if (!dosName.empty() && IsSeparator(dosName.front())) path = "/";
  std::size_t position = 0;
  while (position < dosName.size()) {
    std::size_t end = position;
    while (end < dosName.size() && !IsSeparator(dosName[end])) ++end;
    std::string_view part = dosName.substr(position, end - position);
    position = end + 1;
    // "a\.\b" is "a\b" whatever a is, so "." adds nothing to look up.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      path = Join(path, part);
    } else {
      path = Join(path, Spelling(path, part));
    }
  }
  if (path.empty() && !dosName.empty()) return ".";
  return path;
}

bool NameExists(std::string_view dosName) {
  if (BadName(dosName)) return false;
  struct stat status;
  return lstat(HostPath(dosName).c_str(), &status) == 0;
}

std::string FindOrdinaryFile(std::string_view dosName) {
  if (BadName(dosName)) return "";
  std::string host = HostPath(dosName);
  struct stat status;
  if (stat(host.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return "";
  return host;
}

void ForgetFolderIndex() { Indexes().clear(); }

std::string DosMessage(int error, bool creating) {
  switch (error) {
    case ENOENT:
      return creating ? "Path not found" : "File not found";
    case ENOTDIR:
    case ELOOP:
      return "Path not found";
    case EACCES:
    case EPERM:
      return creating ? "Path/File access error" : "Permission denied";
    case EMFILE:
    case ENFILE:
      return "Too many files";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "Disk full";
    case ENXIO:
    case ENOMEDIUM:
      return "Disk not ready";
    case EIO:
      return "Device I/O error";
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL:
      return kBadFileName;
    default:  // EISDIR, EROFS, ETXTBSY and what DOS had no word for
      return "Path/File access error";
  }
}

int DosErrorNumber(int error) {
  switch (error) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EROFS:
      return 19;
    case ENXIO:
    case ENOMEDIUM:
      return 21;
    case EIO:
      return 31;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 39;
    default:  // EACCES, EPERM, EISDIR and the rest
      return 5;
  }
}

bool CanOpenForReading(std::string_view dosName) {
  if (BadName(dosName)) return false;
  // Not blocking: a pipe of that name must not hold the caller up.
  Descriptor file(OpenRetrying(HostPath(dosName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return false;
  struct stat status;
  return fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode);
}

namespace {

// Whether the file at path holds what the open file holds (size bytes, read
// from its start); false on any failure to tell.
bool HoldsTheSameBytes(int descriptor, const std::string& path, off_t size) {
  Descriptor other(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (other.get() < 0) return false;
  constexpr std::size_t kPiece = 64 * 1024;
  std::string mine(kPiece, '\0');
  std::string theirs(kPiece, '\0');
  off_t left = size;
  while (left > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<off_t>(left, static_cast<off_t>(kPiece)));
    if (ReadFull(descriptor, mine.data(), want) != static_cast<ssize_t>(want) ||
        ReadFull(other.get(), theirs.data(), want) != static_cast<ssize_t>(want) ||
        std::memcmp(mine.data(), theirs.data(), want) != 0) {
      return false;
    }
    left -= static_cast<off_t>(want);
  }
  char extra;
  return ReadFull(other.get(), &extra, 1) == 0;
}

}  // namespace

int CopyFileKeepingTime(std::string_view source, std::string_view destination, std::size_t bufferSize) {
  if (BadName(source) || BadName(destination)) return 2;
  std::string from = HostPath(source);
  // Not blocking: a pipe of that name must not hold the start-up.
  Descriptor input(OpenRetrying(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (input.get() < 0) return DosErrorNumber(Refined(errno, from));
  struct stat sourceStatus;
  if (fstat(input.get(), &sourceStatus) != 0) return DosErrorNumber(errno);
  if (!S_ISREG(sourceStatus.st_mode)) return DosErrorNumber(EISDIR);

  ReplaceTarget target;
  if (int refusal = FindReplaceTarget(HostPath(destination), target)) return DosErrorNumber(refusal);
  // Replacing the source with its own copy would leave nothing to copy from:
  // DOS refused this as a sharing violation, the source being open denying writes.
  if (target.exists && target.status.st_dev == sourceStatus.st_dev && target.status.st_ino == sourceStatus.st_ino) {
    return 32;
  }
  // A copy that stands there already (the same bytes and time, as after a
  // session that saved nothing) is left as it is: no new file, no flush.
  if (target.exists && target.status.st_size == sourceStatus.st_size &&
      target.status.st_mtim.tv_sec == sourceStatus.st_mtim.tv_sec &&
      target.status.st_mtim.tv_nsec == sourceStatus.st_mtim.tv_nsec) {
    if (HoldsTheSameBytes(input.get(), target.path, sourceStatus.st_size)) return 0;
    if (lseek(input.get(), 0, SEEK_SET) != 0) return DosErrorNumber(errno);
  }
  // The copy is made beside the old backup and takes its place only when
  // whole, so that a copy that fails or is cut short leaves the old one.
  NewFileBeside output;
  if (int error = output.Create(target)) return DosErrorNumber(error);

  std::string buffer(bufferSize, '\0');
  for (;;) {
    ssize_t got = ReadFull(input.get(), buffer.data(), buffer.size());
    if (got < 0) return DosErrorNumber(errno);
    if (got == 0) break;
    if (int error = WriteAll(output.get(), buffer.data(), static_cast<std::size_t>(got))) {
      return DosErrorNumber(error);
    }
    if (static_cast<std::size_t>(got) < bufferSize) break;
  }
  input.Close();
  const struct timespec times[2] = {sourceStatus.st_atim, sourceStatus.st_mtim};
  if (futimens(output.get(), times) != 0) return DosErrorNumber(errno);
  if (int error = output.Commit()) return DosErrorNumber(error);
  return 0;
}

InputFile::InputFile(std::string_view dosName, std::string_view place) : place_(place), name_(dosName) {
  if (BadName(dosName)) throw RunFailure(kBadFileName, place_, {name_});
  std::string host = HostPath(dosName);
  // Not blocking, so that a pipe of that name is refused instead of holding
  // the run up; reading a regular file ignores the flag.
  int descriptor = OpenRetrying(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) Fail(Refined(errno, host), false, place_, name_);
  struct stat status;
  if (fstat(descriptor, &status) == 0) {
    if (!S_ISREG(status.st_mode)) {
      close(descriptor);
      Fail(EISDIR, false, place_, name_);
    }
    identity_ = IdentityOf(status);
  }
  descriptor_ = descriptor;
}

namespace {

constexpr int kNothingThere = -1;
constexpr int kNoOrdinaryFile = -2;

// A descriptor of the ordinary file of that name in the folder, opened for
// reading; or kNothingThere, or kNoOrdinaryFile when something else stands
// there (a folder, or what cannot be searched). An ordinary file that cannot
// be opened is reported.
int OpenOrdinaryAt(int folder, const char* name, std::string_view place, std::string_view shownName,
                   FileIdentity& identity) {
  // Not blocking: a pipe of that name must not hold the run up. Reading a
  // regular file ignores the flag.
  int descriptor;
  do {
    descriptor = openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  struct stat status;
  if (descriptor >= 0) {
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
      identity = IdentityOf(status);
      return descriptor;
    }
    close(descriptor);
    return kNoOrdinaryFile;
  }
  if (errno == ENOENT) return kNothingThere;
  const int error = errno;
  if (fstatat(folder, name, &status, 0) == 0 && S_ISREG(status.st_mode)) Fail(error, false, place, shownName);
  return kNoOrdinaryFile;
}

}  // namespace

// Held by path alone (O_PATH): a folder that may be searched but not read
// still has its files opened.
FolderFiles::FolderFiles(const std::string& hostFolder) : hostFolder_(hostFolder) {
  if (hostFolder.find('\0') != std::string::npos) return;
  descriptor_ = OpenRetrying(FolderForCalls(hostFolder), O_PATH | O_DIRECTORY | O_CLOEXEC);
  found_ = descriptor_ >= 0;
}

FolderFiles::~FolderFiles() {
  if (descriptor_ >= 0) close(descriptor_);
}

bool FolderFiles::ListNames(const std::function<void(std::string_view)>& each) const {
  if (descriptor_ < 0) return false;
  int descriptor;
  do {
    descriptor = openat(descriptor_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return false;
  DIR* dir = fdopendir(descriptor);
  if (dir == nullptr) {
    close(descriptor);
    return false;
  }
  ++folderScans;
  while (dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") each(name);
  }
  closedir(dir);
  return true;
}

std::uint64_t FolderFiles::ByteSize() const {
  struct stat status;
  if (descriptor_ < 0 || fstat(descriptor_, &status) != 0 || status.st_size < 0) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

std::string FolderFiles::IndexedSpelling(std::string_view name) const {
  const FolderIndex& index = IndexOf(hostFolder_);
  auto found = index.find(Folded(name));
  return found == index.end() ? std::string() : found->second;
}

bool HostNamesHaveCase() { return true; }

std::unique_ptr<InputFile> InputFile::OpenExactlyIn(const FolderFiles& folder, std::string_view spelling,
                                                    std::string_view place, std::string_view shownName) {
  if (!folder.found_ || BadName(spelling)) return nullptr;
  // The name as the call takes it, without an allocation for a short one.
  char shortName[64];
  std::string longName;
  const char* name = shortName;
  if (spelling.size() < sizeof shortName) {
    spelling.copy(shortName, spelling.size());
    shortName[spelling.size()] = '\0';
  } else {
    longName = spelling;
    name = longName.c_str();
  }
  FileIdentity identity;
  const int descriptor = OpenOrdinaryAt(folder.descriptor_, name, place, shownName, identity);
  if (descriptor < 0) return nullptr;
  return std::unique_ptr<InputFile>(new InputFile(descriptor, place, shownName, identity));
}

InputFile::~InputFile() {
  if (descriptor_ >= 0) close(descriptor_);
}

void InputFile::Fill() {
  buffer_.resize(buffer_.empty() ? kFirstReadChunk : kReadChunk);
  ssize_t got;
  do {
    got = read(descriptor_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    int error = errno;
    buffer_.clear();
    Fail(error, false, place_, name_);
  }
  buffer_.resize(static_cast<std::size_t>(got));
  position_ = 0;
}

void ReplaceFile(std::string_view dosName, std::string_view bytes, std::string_view place) {
  if (BadName(dosName)) throw RunFailure(kBadFileName, std::string(place), {std::string(dosName)});
  ReplaceTarget target;
  if (int refusal = FindReplaceTarget(HostPath(dosName), target)) Fail(refusal, true, place, dosName);
  NewFileBeside file;
  if (int error = file.Create(target)) Fail(error, true, place, dosName);
  if (int error = WriteAll(file.get(), bytes.data(), bytes.size())) Fail(error, true, place, dosName);
  if (int error = file.Commit()) Fail(error, true, place, dosName);
}

std::optional<FileIdentity> ReplaceTargetIdentity(std::string_view dosName) {
  if (BadName(dosName)) return std::nullopt;
  ReplaceTarget target;
  if (FindReplaceTarget(HostPath(dosName), target) != 0 || !target.exists) return std::nullopt;
  return IdentityOf(target.status);
}

void RemoveLeftoverTemporaries(std::string_view dosName) {
  if (BadName(dosName)) return;
  ReplaceTarget target;
  if (FindReplaceTarget(HostPath(dosName), target) != 0) return;
  const std::string folder = FolderOf(target.path);
  const std::string start = TempNameStart(BaseOf(target.path));
  DIR* dir = opendir(FolderForCalls(folder));
  if (dir == nullptr) return;
  std::vector<std::string> leftovers;
  while (dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(start)) continue;
    const unsigned long processId = TempProcessId(name.substr(start.size()));
    // A process that is gone left it; one that runs (ours, or another run
    // writing the same file now) is still writing it.
    if (processId == 0 || processId == static_cast<unsigned long>(getpid())) continue;
    if (kill(static_cast<pid_t>(processId), 0) == 0 || errno != ESRCH) continue;
    leftovers.emplace_back(name);
  }
  closedir(dir);
  for (const std::string& name : leftovers) {
    const std::string path = Join(folder, name);
    struct stat status;
    if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) unlink(path.c_str());
  }
}

std::string FolderProblem(std::string_view dosFolder) {
  const std::string host = dosFolder.empty() ? std::string(".") : HostPath(dosFolder);
  struct stat status;
  if (stat(host.c_str(), &status) != 0) return errno == EACCES ? "cannot be searched" : "not found";
  if (!S_ISDIR(status.st_mode)) return "is not a folder";
  if (faccessat(AT_FDCWD, host.c_str(), X_OK, AT_EACCESS) != 0) return "cannot be searched";
  return "";
}

void FailNthWriteForTests(int n) { writesUntilFailure = n; }

void DiskFullAfterBytesForTests(long long bytes) { bytesUntilDiskFull = bytes; }

void BeforeRenameForTests(std::function<void()> call) { beforeRename = std::move(call); }

int FolderScansForTests() { return folderScans; }

std::optional<FileContents> ReadWholeFile(std::string_view dosName) {
  if (BadName(dosName)) return std::nullopt;
  Descriptor file(OpenRetrying(HostPath(dosName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status;
  if (file.get() < 0 || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  FileContents contents;
  contents.identity = IdentityOf(status);
  contents.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  std::string buffer(kReadChunk, '\0');
  for (;;) {
    const ssize_t got = ReadFull(file.get(), buffer.data(), buffer.size());
    if (got < 0) return std::nullopt;
    contents.bytes.append(buffer.data(), static_cast<std::size_t>(got));
    if (static_cast<std::size_t>(got) < buffer.size()) break;
  }
  contents.size = contents.bytes.size();
  return contents;
}

}  // namespace zolma
