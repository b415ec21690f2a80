// The host half of the DOS-style file services on Windows: names are looked
// up by the system, which already ignores case; a file is replaced by a new
// one written beside it, flushed and moved over it; failures are reported
// with the DOS message of the Windows error code.
#include "files/dos_files.hpp"

#include <windows.h>
#include <io.h>
// windows.h names the system's own call so; ours is the one declared above.
#undef ReplaceFile

#include <fcntl.h>

#include <algorithm>
#include <functional>

#include "files/run_failure.hpp"
#include "files/temp_names.hpp"
#include "host/windows/program_end.hpp"
#include "text/cp437.hpp"

namespace zolma {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kFirstReadChunk = 256;
// A file goes out in one write; WriteFile takes a 32-bit count.
constexpr std::size_t kWriteChunk = std::size_t{1} << 30;
constexpr int kTempNameTries = 1000;
constexpr char kBadFileName[] = "Bad file name";
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int writesUntilFailure = 0;
long long bytesUntilDiskFull = -1;
std::function<void()> beforeRename;

bool BadName(std::string_view dosName) {
  return dosName.empty() || dosName.find('\0') != std::string_view::npos;
}

// A host path (CP437 bytes, "\" between folders) as the wide text the
// system's calls take.
std::wstring Wide(std::string_view host) {
  std::wstring wide;
  wide.reserve(host.size());
  for (char c : host) {
    const auto byte = static_cast<std::uint8_t>(c);
    wide += byte < 128 ? static_cast<wchar_t>(byte) : static_cast<wchar_t>(Cp437Glyph(byte));
  }
  return wide;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Join(const std::string& folder, std::string_view part) {
  if (folder.empty()) return std::string(part);
  if (IsSeparator(folder.back()) || folder.back() == ':') return folder + std::string(part);
  return folder + "\\" + std::string(part);
}

std::string FolderOf(const std::string& host) {
  const std::size_t separator = host.find_last_of("\\:");
  if (separator == std::string::npos) return "";
  if (host[separator] == ':' || separator == 0) return host.substr(0, separator + 1);
  return host.substr(0, separator);
}

std::string BaseOf(const std::string& host) {
  const std::size_t separator = host.find_last_of("\\:");
  return separator == std::string::npos ? host : host.substr(separator + 1);
}

[[noreturn]] void Fail(DWORD error, bool creating, std::string_view place, std::string_view dosName) {
  throw RunFailure(DosMessage(static_cast<int>(error), creating), std::string(place), {std::string(dosName)});
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return FileIdentity{information.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

// A handle closed on every way out of the scope that opened it.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE handle) {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = handle;
  }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  // 0, or the error of a failed close.
  DWORD Close() {
    const BOOL closed = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed ? 0 : GetLastError();
  }

 private:
  HANDLE handle_;
};

// Opened for reading, denying nothing to others.
HANDLE OpenForReading(const std::string& host) {
  return CreateFileW(Wide(host).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// An ordinary file is a disk file that is no folder: devices (NUL, CON,
// COM1) and pipes are not.
bool IsOrdinary(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION information;
  return GetFileInformationByHandle(handle, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const std::string& host) {
  const DWORD attributes = GetFileAttributesW(Wide(host).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The file as a C runtime descriptor, which the file object keeps; the
// handle is the descriptor's from then on.
int DescriptorOf(Handle& file, std::string_view place, std::string_view dosName) {
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_RDONLY | _O_BINARY);
  if (descriptor < 0) Fail(ERROR_TOO_MANY_OPEN_FILES, false, place, dosName);
  file.release();
  return descriptor;
}

// Why a file could not be opened for reading: a folder of that name (which
// the system refuses as access denied) is no file.
DWORD OpenError(const std::string& host) {
  const DWORD error = GetLastError();
  return error == ERROR_ACCESS_DENIED && IsFolder(host) ? ERROR_DIRECTORY : error;
}

// 0, or the error of the failed write.
DWORD WriteAll(HANDLE handle, const char* data, std::size_t size) {
  while (size > 0) {
    if (writesUntilFailure > 0 && --writesUntilFailure == 0) return ERROR_DISK_FULL;
    std::size_t piece = std::min(size, kWriteChunk);
    if (bytesUntilDiskFull >= 0) {
      if (bytesUntilDiskFull == 0) return ERROR_DISK_FULL;
      piece = std::min(piece, static_cast<std::size_t>(bytesUntilDiskFull));
      bytesUntilDiskFull -= static_cast<long long>(piece);
    }
    DWORD written = 0;
    if (!WriteFile(handle, data, static_cast<DWORD>(piece), &written, nullptr)) {
      return GetLastError();
    }
    if (written == 0) return ERROR_DISK_FULL;
    data += written;
    size -= written;
  }
  return 0;
}

// Where a file that is written anew goes: the name itself, or the file a
// link names. Only a missing name or an ordinary file is replaced; a folder
// or a device is refused before anything is opened for writing, and a file
// marked read-only is not replaced, as on DOS.
struct ReplaceTarget {
  std::string path;
  bool exists = false;
  DWORD attributes = 0;
  BY_HANDLE_FILE_INFORMATION information{};
};

DWORD FindReplaceTarget(const std::string& host, ReplaceTarget& target) {
  target.path = host;
  const DWORD attributes = GetFileAttributesW(Wide(host).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return error;
    target.exists = false;
    return 0;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_DIRECTORY;
  Handle existing(CreateFileW(Wide(host).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
  if (!existing.valid()) return GetLastError();
  if (!IsOrdinary(existing.get())) return ERROR_DIRECTORY;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A link stays a link: the file it names is replaced in its own folder.
    wchar_t final[MAX_PATH * 4];
    const DWORD length = GetFinalPathNameByHandleW(existing.get(), final, MAX_PATH * 4, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= MAX_PATH * 4) return GetLastError();
    std::string named;
    for (DWORD i = 0; i < length; ++i) {
      const wchar_t c = final[i];
      const std::optional<std::uint8_t> byte = c < 128 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(c))
                                                       : Cp437Byte(c);
      if (!byte) return ERROR_INVALID_NAME;
      named += static_cast<char>(*byte);
    }
    target.path = named;
  }
  const DWORD named = GetFileAttributesW(Wide(target.path).c_str());
  if (named != INVALID_FILE_ATTRIBUTES && (named & FILE_ATTRIBUTE_READONLY)) return ERROR_ACCESS_DENIED;
  target.exists = true;
  target.attributes = named == INVALID_FILE_ATTRIBUTES ? attributes : named;
  GetFileInformationByHandle(existing.get(), &target.information);
  return 0;
}

// A new file beside a replace target under a name that carries the process
// id; Commit puts it in the target's place, otherwise it is removed. While
// it stands, the program is not ended from outside.
class NewFileBeside {
 public:
  NewFileBeside() = default;
  ~NewFileBeside() {
    if (file_.valid()) file_.Close();
    if (!temp_.empty()) DeleteFileW(Wide(temp_).c_str());
  }
  NewFileBeside(const NewFileBeside&) = delete;
  NewFileBeside& operator=(const NewFileBeside&) = delete;

  DWORD Create(const ReplaceTarget& target) {
    target_ = target.path;
    // The old file's hidden, system and archive marks carry over.
    keptAttributes_ = target.exists ? target.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                           FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED)
                                    : 0;
    const std::string prefix =
        Join(FolderOf(target_), TempNameStart(BaseOf(target_)) + std::to_string(GetCurrentProcessId()) + ".");
    for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
      const std::string temp = prefix + std::to_string(attempt) + kTempEnd;
      HANDLE handle = CreateFileW(Wide(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
      if (handle != INVALID_HANDLE_VALUE) {
        file_.reset(handle);
        temp_ = temp;
        return 0;
      }
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
    }
    return ERROR_FILE_EXISTS;
  }

  HANDLE get() const { return file_.get(); }

  // Flushes the new file and moves it over the target, the move itself
  // written through to the disk. 0, or the error of the failed call.
  DWORD Commit() {
    if (!FlushFileBuffers(file_.get())) return GetLastError();
    if (DWORD error = file_.Close()) return error;
    if (beforeRename) beforeRename();
    // What stands there may have changed while the file was written: only a
    // missing name or an ordinary file is ever moved over.
    const DWORD now = GetFileAttributesW(Wide(target_).c_str());
    if (now == INVALID_FILE_ATTRIBUTES ? GetLastError() != ERROR_FILE_NOT_FOUND
                                       : (now & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
      return ERROR_DIRECTORY;
    }
    if (keptAttributes_ != 0) SetFileAttributesW(Wide(temp_).c_str(), keptAttributes_);
    if (!MoveFileExW(Wide(temp_).c_str(), Wide(target_).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return GetLastError();
    }
    temp_.clear();
    return 0;
  }

 private:
  const WorkThatMustFinish held_;
  std::string target_;
  std::string temp_;
  Handle file_;
  DWORD keptAttributes_ = 0;
};

}  // namespace

std::string HostPath(std::string_view dosName) {
  std::string path(dosName);
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

bool NameExists(std::string_view dosName) {
  if (BadName(dosName)) return false;
  return GetFileAttributesW(Wide(HostPath(dosName)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string FindOrdinaryFile(std::string_view dosName) {
  if (BadName(dosName)) return "";
  const std::string host = HostPath(dosName);
  if (IsFolder(host)) return "";
  Handle file(CreateFileW(Wide(host).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid() && IsOrdinary(file.get()) ? host : "";
}

void ForgetFolderIndex() {}

std::string DosMessage(int error, bool creating) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return creating ? "Path not found" : "File not found";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return creating ? "Path/File access error" : "Permission denied";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_PARAMETER:
      return kBadFileName;
    default:  // by the DOS number: a folder, a write-protected disk and the rest are access errors
      return DosMessageOfNumber(DosErrorNumber(error));
  }
}

int DosErrorNumber(int error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return 2;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_CANT_RESOLVE_FILENAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_PARAMETER:
      return 3;
    case ERROR_TOO_MANY_OPEN_FILES:
      return 4;
    case ERROR_WRITE_PROTECT:
      return 19;
    case ERROR_NOT_READY:
      return 21;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return 31;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return 32;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return 39;
    default:  // access denied, a folder and the rest
      return 5;
  }
}

bool CanOpenForReading(std::string_view dosName) {
  if (BadName(dosName)) return false;
  Handle file(OpenForReading(HostPath(dosName)));
  return file.valid() && IsOrdinary(file.get());
}

int CopyFileKeepingTime(std::string_view source, std::string_view destination, std::size_t bufferSize) {
  if (BadName(source) || BadName(destination)) return 2;
  const std::string from = HostPath(source);
  Handle input(OpenForReading(from));
  if (!input.valid()) return DosErrorNumber(static_cast<int>(OpenError(from)));
  if (!IsOrdinary(input.get())) return DosErrorNumber(ERROR_DIRECTORY);
  BY_HANDLE_FILE_INFORMATION sourceInformation;
  if (!GetFileInformationByHandle(input.get(), &sourceInformation)) return DosErrorNumber(static_cast<int>(GetLastError()));

  ReplaceTarget target;
  if (DWORD refusal = FindReplaceTarget(HostPath(destination), target)) return DosErrorNumber(static_cast<int>(refusal));
  // Replacing the source with its own copy would leave nothing to copy from:
  // DOS refused this as a sharing violation.
  if (target.exists && target.information.dwVolumeSerialNumber == sourceInformation.dwVolumeSerialNumber &&
      target.information.nFileIndexHigh == sourceInformation.nFileIndexHigh &&
      target.information.nFileIndexLow == sourceInformation.nFileIndexLow) {
    return 32;
  }
  NewFileBeside output;
  if (DWORD error = output.Create(target)) return DosErrorNumber(static_cast<int>(error));

  std::string buffer(bufferSize, '\0');
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(input.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      return DosErrorNumber(static_cast<int>(GetLastError()));
    }
    if (got == 0) break;
    if (DWORD error = WriteAll(output.get(), buffer.data(), got)) return DosErrorNumber(static_cast<int>(error));
  }
  if (!SetFileTime(output.get(), nullptr, &sourceInformation.ftLastAccessTime, &sourceInformation.ftLastWriteTime)) {
    return DosErrorNumber(static_cast<int>(GetLastError()));
  }
  if (DWORD error = output.Commit()) return DosErrorNumber(static_cast<int>(error));
  return 0;
}

InputFile::InputFile(std::string_view dosName, std::string_view place) : place_(place), name_(dosName) {
  if (BadName(dosName)) throw RunFailure(kBadFileName, place_, {name_});
  const std::string host = HostPath(dosName);
  Handle file(OpenForReading(host));
  if (!file.valid()) Fail(OpenError(host), false, place_, name_);
  if (!IsOrdinary(file.get())) Fail(ERROR_DIRECTORY, false, place_, name_);
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileInformationByHandle(file.get(), &information)) identity_ = IdentityOf(information);
  descriptor_ = DescriptorOf(file, place_, name_);
}

FolderFiles::FolderFiles(const std::string& hostFolder) : hostFolder_(hostFolder) {
  if (hostFolder.find('\0') != std::string::npos) return;
  const DWORD attributes = GetFileAttributesW(Wide(hostFolder.empty() ? std::string(".") : hostFolder).c_str());
  // A folder that cannot be asked about may still be there: its files' opens
  // then say why they fail.
  found_ = attributes == INVALID_FILE_ATTRIBUTES
               ? GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND
               : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FolderFiles::~FolderFiles() = default;

bool FolderFiles::ListNames(const std::function<void(std::string_view)>& each) const {
  if (!found_) return false;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Wide(Join(hostFolder_.empty() ? std::string(".") : hostFolder_, "*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  std::string name;
  do {
    name.clear();
    bool plain = true;
    for (const wchar_t* c = found.cFileName; *c != 0 && plain; ++c) {
      plain = *c < 128;
      name += static_cast<char>(*c);
    }
    if (plain && name != "." && name != "..") each(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

// A folder has no size of its own here.
std::uint64_t FolderFiles::ByteSize() const { return 0; }

std::string FolderFiles::IndexedSpelling(std::string_view name) const { return std::string(name); }

bool HostNamesHaveCase() { return false; }

std::unique_ptr<InputFile> InputFile::OpenExactlyIn(const FolderFiles& folder, std::string_view spelling,
                                                    std::string_view place, std::string_view shownName) {
  // Names here do not depend on case: one open finds any spelling.
  if (!folder.found_ || BadName(spelling)) return nullptr;
  const std::string host = Join(folder.hostFolder_, spelling);
  Handle file(OpenForReading(host));
  if (!file.valid()) {
    // Nothing there, or a folder: no file. An ordinary file that cannot be
    // opened is reported.
    const DWORD error = OpenError(host);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) return nullptr;
    Fail(error, false, place, shownName);
  }
  if (!IsOrdinary(file.get())) return nullptr;
  BY_HANDLE_FILE_INFORMATION information;
  FileIdentity identity;
  if (GetFileInformationByHandle(file.get(), &information)) identity = IdentityOf(information);
  return std::unique_ptr<InputFile>(new InputFile(DescriptorOf(file, place, shownName), place, shownName, identity));
}

InputFile::~InputFile() {
  if (descriptor_ >= 0) _close(descriptor_);
}

void InputFile::Fill() {
  buffer_.resize(buffer_.empty() ? kFirstReadChunk : kReadChunk);
  DWORD got = 0;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor_));
  if (!ReadFile(handle, buffer_.data(), static_cast<DWORD>(buffer_.size()), &got, nullptr)) {
    const DWORD error = GetLastError();
    buffer_.clear();
    Fail(error, false, place_, name_);
  }
  buffer_.resize(got);
  position_ = 0;
}

void ReplaceFile(std::string_view dosName, std::string_view bytes, std::string_view place) {
  if (BadName(dosName)) throw RunFailure(kBadFileName, std::string(place), {std::string(dosName)});
  ReplaceTarget target;
  if (DWORD refusal = FindReplaceTarget(HostPath(dosName), target)) Fail(refusal, true, place, dosName);
  NewFileBeside file;
  if (DWORD error = file.Create(target)) Fail(error, true, place, dosName);
  if (DWORD error = WriteAll(file.get(), bytes.data(), bytes.size())) Fail(error, true, place, dosName);
  if (DWORD error = file.Commit()) Fail(error, true, place, dosName);
}

std::optional<FileIdentity> ReplaceTargetIdentity(std::string_view dosName) {
  if (BadName(dosName)) return std::nullopt;
  ReplaceTarget target;
  if (FindReplaceTarget(HostPath(dosName), target) != 0 || !target.exists) return std::nullopt;
  return IdentityOf(target.information);
}

namespace {

// Whether a process of that id still runs: one that exists but may not be
// asked (another user's) is taken to run.
bool ProcessRuns(DWORD processId) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
}

}  // namespace

void RemoveLeftoverTemporaries(std::string_view dosName) {
  if (BadName(dosName)) return;
  ReplaceTarget target;
  if (FindReplaceTarget(HostPath(dosName), target) != 0) return;
  const std::string folder = FolderOf(target.path);
  const std::string start = TempNameStart(BaseOf(target.path));
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Wide(Join(folder, start + "*" + kTempEnd)).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> leftovers;
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    std::string name;
    bool plain = true;
    for (const wchar_t* c = found.cFileName; *c != 0; ++c) {
      plain = plain && *c < 128;
      name += static_cast<char>(*c);
    }
    // Names are told apart without regard to case here, as the system does:
    // a run that wrote "zolma.cfg" left ".zolma.cfg.", one for "ZOLMA.CFG" ".ZOLMA.CFG.".
    if (!plain || name.size() < start.size() || CompareStringOrdinal(Wide(name.substr(0, start.size())).c_str(), -1,
                                                                     Wide(start).c_str(), -1, TRUE) != CSTR_EQUAL) {
      continue;
    }
    const DWORD processId = static_cast<DWORD>(TempProcessId(std::string_view(name).substr(start.size())));
    // A process that is gone left it; one that runs (ours, or another run
    // writing the same file now) is still writing it.
    if (processId == 0 || processId == GetCurrentProcessId() || ProcessRuns(processId)) continue;
    leftovers.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  for (const std::string& name : leftovers) DeleteFileW(Wide(Join(folder, name)).c_str());
}

std::string FolderProblem(std::string_view dosFolder) {
  const std::string host = dosFolder.empty() ? std::string(".") : HostPath(dosFolder);
  const DWORD attributes = GetFileAttributesW(Wide(host).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_ACCESS_DENIED ? "cannot be searched" : "not found";
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return "is not a folder";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Wide(Join(host, "*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_ACCESS_DENIED ? "cannot be searched" : "";
  FindClose(search);
  return "";
}

void FailNthWriteForTests(int n) { writesUntilFailure = n; }

void DiskFullAfterBytesForTests(long long bytes) { bytesUntilDiskFull = bytes; }

void BeforeRenameForTests(std::function<void()> call) { beforeRename = std::move(call); }

int FolderScansForTests() { return 0; }

std::optional<FileContents> ReadWholeFile(std::string_view dosName) {
  if (BadName(dosName)) return std::nullopt;
  Handle file(OpenForReading(HostPath(dosName)));
  if (!file.valid() || !IsOrdinary(file.get())) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file.get(), &information)) return std::nullopt;
  FileContents contents;
  contents.identity = IdentityOf(information);
  contents.modified = static_cast<std::int64_t>((static_cast<std::uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
                                                information.ftLastWriteTime.dwLowDateTime);
  std::string buffer(kReadChunk, '\0');
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    contents.bytes.append(buffer.data(), got);
  }
  contents.size = contents.bytes.size();
  return contents;
}

}  // namespace zolma
