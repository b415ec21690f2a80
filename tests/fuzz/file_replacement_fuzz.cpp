// Whatever stands under the name a program writes, ReplaceFile either puts
// the new bytes there or refuses, and never harms what it refuses: a file is
// replaced only when the name is missing or leads, directly or through links,
// to an ordinary file that is not read-only; a link stays a link and the file
// it leads to is replaced in its own folder (created there when the link
// leads nowhere); a folder, a pipe, a socket, a device, a read-only file is
// refused with "Path/File access error" and is not opened for writing (a
// watch on the folders sees every file closed after writing). A name whose
// folder is missing is "Path not found". No temporary file is left behind.
//
// A disk that fills up part way leaves the old file whole ("Disk full"), as
// does a folder or pipe that takes the target's place just before the new
// file would; a file the run read (for the copy, its source) renamed into
// the target's place then is refused and left whole. The same holds for CopyFile, which makes the backup, with its
// DOS error numbers (5, 3, 39), and the copy keeps the source's time.
//
// The input: from the end, the kind of the final object, up to three links
// before it (each absolute or relative, each in one of two folders), the
// spelling of the name, whether the bytes are written or copied, the old
// file's permission bits; the rest is the bytes.
#include <fuzzer/FuzzedDataProvider.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/dos_files.hpp"
#include "files/file_helpers.hpp"
#include "files/run_failure.hpp"
#include "fuzz_support.hpp"
#include "support/test_file_system.hpp"

namespace {

namespace fs = std::filesystem;
using zolma::fuzz::Check;

constexpr char kOldBytes[] = "the old file\r\n";
constexpr char kAccessError[] = "Path/File access error";
constexpr char kPathNotFound[] = "Path not found";
constexpr char kDiskFull[] = "Disk full";

// What the name finally leads to.
enum class Final { kMissing, kFile, kReadOnlyFile, kFolder, kPipe, kSocket, kDevice, kMissingFolder, kLoop };
constexpr int kFinals = 9;

// The folders the objects and links are spread over; "gen" holds the name.
constexpr const char* kFolders[] = {"gen", "elsewhere"};

bool MakeSocket(const std::string& path) {
  const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
  if (descriptor < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string absolute = fs::absolute(path).string();
  if (absolute.size() >= sizeof address.sun_path) {
    close(descriptor);
    return false;
  }
  std::memcpy(address.sun_path, absolute.c_str(), absolute.size() + 1);
  const bool made = bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(descriptor);
  return made;
}

// Makes the final object; false when this system does not let us (a device
// node needs the right to make one).
bool MakeFinal(Final final, const std::string& path, mode_t mode) {
  switch (final) {
    case Final::kMissing:
    case Final::kMissingFolder:
    case Final::kLoop:
      return true;
    case Final::kFile:
    case Final::kReadOnlyFile:
      zolma::fuzz::WriteWholeFile(path, kOldBytes);
      return chmod(path.c_str(), final == Final::kReadOnlyFile ? (mode & 0555) : (mode | 0200)) == 0;
    case Final::kFolder:
      return mkdir(path.c_str(), 0755) == 0;
    case Final::kPipe:
      return mkfifo(path.c_str(), 0644) == 0;
    case Final::kSocket:
      return MakeSocket(path);
    case Final::kDevice:
      // The numbers of the null device, so that a write that got through
      // would harm nothing; the node itself is ours, in the scratch folder.
      return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  }
  return false;
}

// The link's text that leads from the folder of link to target.
std::string LinkText(const std::string& link, const std::string& target, bool absolute) {
  if (absolute) return fs::absolute(target).string();
  return fs::relative(fs::absolute(target), fs::absolute(link).parent_path()).string();
}

// The names of files closed after writing under the watched folders.
class WriteWatch {
 public:
  WriteWatch() : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) { Check(descriptor_ >= 0); }
  ~WriteWatch() { close(descriptor_); }
  void Watch(const std::string& folder) {
    Check(inotify_add_watch(descriptor_, folder.c_str(), IN_CLOSE_WRITE) >= 0);
  }
  std::vector<std::string> Closed() {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t got = read(descriptor_, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0) names.emplace_back(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names;
  }

 private:
  int descriptor_;
};

bool Leftovers() {
  for (const char* folder : {".", "gen", "elsewhere"}) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      if (entry.path().filename().string()[0] == '.') return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The folders stay from run to run, emptied: making them anew costs more
  // than all the rest of a run.
  zolma::fuzz::EnterScratchFolder();
  for (const char* folder : kFolders) {
    fs::create_directory(folder);
    zolma::fuzz::EmptyFolder(folder);
  }
  zolma::ForgetFolderIndex();

  FuzzedDataProvider input(data, size);
  const auto final = static_cast<Final>(input.ConsumeIntegralInRange(0, kFinals - 1));
  const int links = input.ConsumeIntegralInRange(0, 3);
  const auto placement = input.ConsumeIntegral<std::uint8_t>();
  const bool upperCase = input.ConsumeBool();
  // The bytes written by ReplaceFile (the save, the bulletin) or copied from
  // another file by CopyFile (the backup).
  const bool copy = input.ConsumeBool();
  // Now and then a folder, a pipe or a file the run read takes the target's
  // place while the new file is written, just before it would be renamed there.
  const int swap = input.ConsumeIntegralInRange(0, 8);
  // Now and then a disk that takes only so many more bytes.
  const bool smallDisk = input.ConsumeIntegralInRange(0, 3) == 3;
  const auto diskRoom = input.ConsumeIntegralInRange<long long>(0, 5000);
  const auto mode = static_cast<mode_t>(input.ConsumeIntegralInRange(0, 0777));
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  // The chain: the name, then each link's target, then the final object.
  std::vector<std::string> chain = {"gen/BLT9"};
  for (int i = 1; i <= links; ++i) {
    chain.push_back(std::string(kFolders[(placement >> i) & 1]) + "/link" + std::to_string(i));
  }
  std::string finalPath = std::string(kFolders[(placement >> 4) & 1]) + "/final";
  if (final == Final::kMissingFolder) finalPath = "elsewhere/missing/final";
  if (links == 0) finalPath = final == Final::kMissingFolder ? "missing/BLT9" : chain[0];
  if (final == Final::kLoop && links == 0) return 0;  // a loop needs a link
  if (!MakeFinal(final, finalPath, mode)) return 0;
  for (int i = 0; i < links; ++i) {
    const std::string& link = chain[static_cast<std::size_t>(i)];
    const bool last = i + 1 == links;
    const std::string target = last ? (final == Final::kLoop ? chain[0] : finalPath) : chain[static_cast<std::size_t>(i) + 1];
    Check(symlink(LinkText(link, target, ((placement >> (i + 5)) & 1) != 0).c_str(), link.c_str()) == 0);
  }
  const std::string name = links == 0 && final == Final::kMissingFolder ? "missing\\BLT9"
                           : upperCase                                  ? "GEN\\blt9"
                                                                        : "gen\\BLT9";

  // A name that matches nothing keeps the spelling given.
  if (final == Final::kMissing && links == 0 && upperCase) finalPath = "gen/blt9";

  struct stat before;
  const bool existed = lstat(finalPath.c_str(), &before) == 0;

  // What the rule asks.
  std::optional<std::string> failure;
  switch (final) {
    case Final::kMissing:
    case Final::kFile:
      break;
    case Final::kMissingFolder:
      failure = kPathNotFound;
      break;
    case Final::kLoop:
      failure = kPathNotFound;
      break;
    default:
      failure = kAccessError;
      break;
  }

  const std::string source = "source.cfg";
  if (copy) {
    zolma::fuzz::WriteWholeFile(source, bytes);
    zolma::fuzz::MarkAsOld(source);
  }

  const bool diskFull = !failure && smallDisk && static_cast<long long>(bytes.size()) > diskRoom;
  if (diskFull) failure = kDiskFull;
  zolma::TestFileSystem files;
  if (smallDisk) files.DiskFullAfterBytes(diskRoom);
  const bool swapped = !failure && swap >= 6;
  // The file a run read: for the copy its source, else one the replace is told of.
  const std::string read = copy ? source : "elsewhere/read.cfg";
  constexpr char kReadBytes[] = "a file the run read\r\n";
  zolma::FilesRead kept;
  if (swap == 8 && !copy) {
    zolma::fuzz::WriteWholeFile(read, kReadBytes);
    struct stat status;
    Check(stat(read.c_str(), &status) == 0);
    kept.identities.push_back(zolma::FileIdentity{static_cast<std::uint64_t>(status.st_dev), status.st_ino});
    kept.nameOf = [](std::size_t) { return std::string("read.cfg"); };
  }
  if (swapped) {
    failure = kAccessError;
    files.BeforeRename([&] {
      fs::remove(finalPath);
      if (swap == 6) {
        Check(mkdir(finalPath.c_str(), 0755) == 0);
      } else if (swap == 7) {
        Check(mkfifo(finalPath.c_str(), 0644) == 0);
      } else {
        Check(rename(read.c_str(), finalPath.c_str()) == 0);
      }
    });
  }

  WriteWatch watch;
  for (const char* folder : kFolders) watch.Watch(folder);
  std::optional<std::string> reported;
  if (copy) {
    // CopyFile answers with the DOS error number instead of a failure.
    int code = 0;
    const int result = zolma::CopyFile(source, name, code);
    Check(result == code);
    if (result == 5) reported = kAccessError;
    if (result == 3) reported = kPathNotFound;
    if (result == 39) reported = kDiskFull;
    if (result == 32) reported = kAccessError;  // the source, renamed into the target's place
    Check(result == 0 || reported);
  } else {
    try {
      zolma::ReplaceFile(name, bytes, "WriteBulletin", kept);
    } catch (const zolma::RunFailure& error) {
      reported = error.message();
    }
  }
  Check(reported == failure);

  // Every link is still a link, to what it led to before.
  for (int i = 0; i < links; ++i) Check(fs::is_symlink(chain[static_cast<std::size_t>(i)]));
  struct stat after;
  const bool exists = lstat(finalPath.c_str(), &after) == 0;
  if (swapped) {
    // What took the target's place is left there.
    Check(exists && (swap == 6 ? S_ISDIR(after.st_mode) : swap == 7 ? S_ISFIFO(after.st_mode) : S_ISREG(after.st_mode)));
    if (swap == 8) Check(zolma::fuzz::ReadWholeFile(finalPath) == (copy ? bytes : std::string(kReadBytes)));
  } else if (failure) {
    // Refused: the object is as it was, and nothing under the name was
    // opened for writing.
    Check(exists == existed);
    if (exists) {
      Check(after.st_ino == before.st_ino && (after.st_mode & S_IFMT) == (before.st_mode & S_IFMT));
      Check(after.st_mode == before.st_mode);
      if (S_ISREG(after.st_mode)) Check(zolma::fuzz::ReadWholeFile(finalPath) == kOldBytes);
    }
    for (const std::string& closed : watch.Closed()) Check(closed[0] == '.');
  } else {
    Check(exists && S_ISREG(after.st_mode));
    Check(zolma::fuzz::ReadWholeFile(finalPath) == bytes);
    if (existed) Check((after.st_mode & 07777) == (before.st_mode & 07777));
    // A copy keeps the time of what it copies.
    if (copy) Check(after.st_mtim.tv_sec == 946684800 && after.st_mtim.tv_nsec == 0);
  }
  Check(!Leftovers());
  return 0;
}
