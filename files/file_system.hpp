// The seam between the file procedures (the replace, the backup copy, the
// leftover sweep) and the host: the few file-system calls they make, each a
// system call or two on the host. The procedures are written once above it;
// each host implements it once (host/posix/file_calls.cpp,
// host/windows/file_calls.cpp). Tests put a file system of their own in front
// of the host's to make the calls fail as a full disk or a taken name would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "files/dos_files.hpp"

namespace zolma {

// What DOS could say of a failed call; each host sorts its own codes into
// these, and the one table of file_errors.cpp gives the DOS number and message.
enum class ErrorKind {
  kNone,
  kFileNotFound,      // 2
  kPathNotFound,      // 3
  kBadName,           // 3, "Bad file name"
  kTooManyFiles,      // 4
  kAccessDenied,      // 5, "Permission denied" when reading
  kAccessError,       // 5: a folder, a device, what DOS had no word for
  kWriteProtected,    // 19
  kNotReady,          // 21
  kDeviceError,       // 31
  kSharingViolation,  // 32
  kDiskFull,          // 39
  kNameTaken,         // 5: an exclusive creation found the name taken
  kChanged,           // 5: what stands under the name changed between two looks
};

// The kind of a host's own error code (an errno, a Windows error code).
ErrorKind HostErrorKind(int hostCode);

// The host's codes that DOS had a word for, each with its kind; any other
// code is an access error.
struct HostCodeKind {
  int code;
  ErrorKind kind;
};
std::span<const HostCodeKind> HostErrorKinds();

// A failed call: the host's code, and what DOS makes of it. No error when
// the kind is kNone.
struct HostError {
  ErrorKind kind = ErrorKind::kNone;
  int code = 0;

  static HostError Of(int hostCode) { return HostError{hostCode == 0 ? ErrorKind::kNone : HostErrorKind(hostCode), hostCode}; }
  static HostError Kind(ErrorKind kind) { return HostError{kind, 0}; }
  explicit operator bool() const { return kind != ErrorKind::kNone; }
  int DosNumber() const;
  // creating: the call created a file (a refusal is then an access error).
  std::string DosMessage(bool creating) const;
};

// An open file of the host: a descriptor, or a HANDLE's value. -1 is none
// on both.
using HostHandle = std::intptr_t;
inline constexpr HostHandle kNoHandle = -1;

// What stands under a name, or what an open file is.
struct FileStatus {
  enum class Kind { kOrdinary, kFolder, kLink, kOther };
  Kind kind = Kind::kOther;
  FileIdentity identity;
  std::uint64_t size = 0;
  HostTime accessed;
  HostTime modified;
  bool readOnly = false;  // no write bit at all, or the read-only mark
  // What a new file in its place keeps: the permission bits or the marks
  // (hidden, system, archive), and the owner where the host has one.
  std::uint32_t kept = 0;
  std::int64_t owner = -1;
  std::int64_t group = -1;
};

// The host's separators: "/" alone, or "\" and "/" with drive letters.
struct PathStyle {
  char separator = '/';
  bool drives = false;     // a drive ("C:") ends a folder name too
  bool foldsCase = false;  // names are told apart without regard to case
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual PathStyle Style() const = 0;
  // What stands under the name itself (a link is a link).
  virtual HostError StatusOfName(const std::string& path, FileStatus& status) = 0;
  // What a link names, as written in it; a relative name is relative to the
  // link's folder. kChanged when the name is no link any more.
  virtual HostError ReadLink(const std::string& path, std::string& named) = 0;
  // Whether this process may write the file, beyond its read-only mark.
  virtual HostError CheckWritable(const std::string& path) = 0;
  // Opened for reading, denying nothing to others, never waiting (a pipe
  // does not hold the caller up).
  virtual HostError OpenForReading(const std::string& path, HostHandle& file) = 0;
  // A new file made under the name, failing when anything stands there;
  // like, when given, is the file it will replace: the new one gets its
  // permission bits (or marks) and, where allowed, its owner. The file is
  // held (an advisory lock, or a share mode that lets no other open it)
  // until it is closed, so that no sweep takes it for a leftover; a name
  // whose file another process holds already counts as taken.
  virtual HostError CreateNew(const std::string& path, const FileStatus* like, HostHandle& file) = 0;
  // One write or read call: written or got is what it moved.
  virtual HostError Write(HostHandle file, const char* data, std::size_t size, std::size_t& written) = 0;
  virtual HostError Read(HostHandle file, char* data, std::size_t size, std::size_t& got) = 0;
  virtual HostError Rewind(HostHandle file) = 0;
  virtual HostError Flush(HostHandle file) = 0;
  virtual HostError Close(HostHandle file) = 0;
  virtual HostError StatusOfOpen(HostHandle file, FileStatus& status) = 0;
  // The times of from given to the open file.
  virtual HostError SetTimes(HostHandle file, const FileStatus& from) = 0;
  // Puts from in to's place in one step (what stood there is gone) and makes
  // the change last on the disk.
  virtual HostError RenameOver(const std::string& from, const std::string& to) = 0;
  // Makes the folder's changes last on the disk where the host needs a call
  // for it ("" is the current folder).
  virtual HostError FlushFolder(const std::string& folder) = 0;
  virtual HostError Remove(const std::string& path) = 0;
  // The names in a folder ("" is the current one), without "." and "..":
  // at least those that begin with start (the host may give others too).
  virtual HostError ListFolder(const std::string& folder, const std::string& start,
                               std::vector<std::string>& names) = 0;
  // Whether a process of that id runs here (one that may not be asked is
  // taken to run).
  virtual bool ProcessRuns(unsigned long processId) = 0;
  // The ordinary file under the name opened and held as CreateNew holds it,
  // at once: checked on the open file, never through a link or a reparse
  // point, never a folder. None when it is anything else, or another process
  // holds it.
  virtual HostHandle OpenIfUnheld(const std::string& path) = 0;
  // Removes the file that OpenIfUnheld opened under the name, only while the
  // name still stands for that file.
  virtual HostError RemoveHeld(HostHandle file, const std::string& path) = 0;
  virtual unsigned long ProcessId() = 0;
  // Ending the program from outside (a signal, the console closed) waits
  // while the holder lives: a new file stands beside the one it replaces.
  virtual std::shared_ptr<void> HoldEnding() = 0;
  // Whether such an end was asked for while held, and waits for the holders:
  // a file written over a long time gives up its new file for it.
  virtual bool EndingWaits() = 0;
};

// The host's file system.
FileSystem& HostFileSystem();

// The one the file procedures use: the host's, unless a test put its own.
FileSystem& CurrentFileSystem();

// Puts a file system in front for as long as the object lives.
class FileSystemInUse {
 public:
  explicit FileSystemInUse(FileSystem& fileSystem);
  ~FileSystemInUse();
  FileSystemInUse(const FileSystemInUse&) = delete;
  FileSystemInUse& operator=(const FileSystemInUse&) = delete;

 private:
  FileSystem* previous_;
};

// An open file closed on every way out of the scope that holds it.
class OpenFile {
 public:
  OpenFile(FileSystem& fileSystem, HostHandle handle = kNoHandle) : fileSystem_(fileSystem), handle_(handle) {}
  ~OpenFile() {
    if (handle_ != kNoHandle) fileSystem_.Close(handle_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  HostHandle get() const { return handle_; }
  HostHandle* out() { return &handle_; }
  bool valid() const { return handle_ != kNoHandle; }
  HostError Close() {
    const HostError error = fileSystem_.Close(handle_);
    handle_ = kNoHandle;
    return error;
  }

 private:
  FileSystem& fileSystem_;
  HostHandle handle_;
};

}  // namespace zolma
