#include "files/dos_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <utility>

#include "files/run_failure.hpp"
#include "host/posix/descriptor.hpp"

namespace zolma {

namespace {

constexpr char kBadFileName[] = "Bad file name";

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
  const Descriptor listing(OpenRetrying(FolderForCalls(folder), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC));
  if (listing.get() >= 0) EachFolderEntry(listing.get(), [&](std::string_view name) { Remember(index, std::string(name)); });
  return index;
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

FileIdentity IdentityOf(const struct stat& status) {
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

namespace {

// The host path of a DOS name, each part spelled as given, or as the folder's
// index spells it (lookUp).
std::string BuildHostPath(std::string_view dosName, bool lookUp) {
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
      path = Join(path, lookUp ? Spelling(path, part) : std::string(part));
    }
  }
  if (path.empty() && !dosName.empty()) return ".";
  return path;
}

}  // namespace

std::string HostPath(std::string_view dosName) { return BuildHostPath(dosName, true); }

std::string HostPathAsGiven(std::string_view dosName) { return BuildHostPath(dosName, false); }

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

void RememberFolderListing(const std::string& hostFolder, const std::vector<std::string>& names) {
  if (hostFolder.find('\0') != std::string::npos) return;
  const auto [found, added] = Indexes().try_emplace(IndexKey(hostFolder));
  // A folder indexed already keeps the index it has: it may know of files
  // this run made there since.
  if (!added) return;
  for (const std::string& name : names) Remember(found->second, name);
}

void RememberMadeFile(const std::string& hostPath) {
  const auto found = Indexes().find(IndexKey(FolderOf(hostPath)));
  if (found != Indexes().end()) Remember(found->second, BaseOf(hostPath));
}

bool CanOpenForReading(std::string_view dosName) {
  if (BadName(dosName)) return false;
  // Not blocking: a pipe of that name must not hold the caller up.
  Descriptor file(OpenRetrying(HostPath(dosName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return false;
  struct stat status;
  return fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode);
}

InputFile::InputFile(std::string_view dosName, std::string_view place) : place_(place), name_(dosName) {
  if (BadName(dosName)) throw RunFailure(kBadFileName, place_, {name_});
  // Not blocking, so that a pipe of that name is refused instead of holding
  // the run up; reading a regular file ignores the flag.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  // A name whose every part stands as spelled is its own host path: the open
  // finds it without a look at each part first. Only a part that is not there
  // as spelled is looked up in its folder's index.
  std::string host = BuildHostPath(dosName, false);
  int descriptor = OpenRetrying(host.c_str(), kFlags);
  if (descriptor < 0 && errno == ENOENT) {
    std::string found = HostPath(dosName);
    if (found != host) {
      host = std::move(found);
      descriptor = OpenRetrying(host.c_str(), kFlags);
    } else {
      errno = ENOENT;
    }
  }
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
  const Descriptor listing(descriptor);
  ++folderScans;
  EachFolderEntry(listing.get(), each);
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

bool InputFile::OpenDescriptor(const FolderFiles& folder, std::string_view spelling) {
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
  const int descriptor = OpenOrdinaryAt(folder.descriptor_, name, place_, name_, identity_);
  if (descriptor < 0) return false;
  descriptor_ = descriptor;
  return true;
}

void InputFile::Close() {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
}

std::size_t InputFile::ReadSome(char* into, std::size_t count) {
  ssize_t got;
  do {
    got = read(descriptor_, into, count);
  } while (got < 0 && errno == EINTR);
  if (got < 0) Fail(errno, false, place_, name_);
  return static_cast<std::size_t>(got);
}

std::string FolderProblem(std::string_view dosFolder) {
  // A folder whose every part stands as spelled is its own host path: it is
  // looked at once, and its folders' indexes only when a part is not there.
  std::string host = dosFolder.empty() ? std::string(".") : BuildHostPath(dosFolder, false);
  struct stat status;
  int looked = stat(host.c_str(), &status);
  if (looked != 0 && errno == ENOENT && !dosFolder.empty()) {
    std::string found = HostPath(dosFolder);
    if (found != host) {
      host = std::move(found);
      looked = stat(host.c_str(), &status);
    } else {
      errno = ENOENT;
    }
  }
  if (looked != 0) return errno == EACCES ? "cannot be searched" : "not found";
  if (!S_ISDIR(status.st_mode)) return "is not a folder";
  if (faccessat(AT_FDCWD, host.c_str(), X_OK, AT_EACCESS) != 0) return "cannot be searched";
  return "";
}

int FolderScansForTests() { return folderScans; }

}  // namespace zolma
