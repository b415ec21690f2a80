// The file-system seam on Windows: each call one Win32 call or two.
#include "files/file_system.hpp"


#include "host/windows/file_handle.hpp"
#include "host/windows/program_end.hpp"
#include "text/cp437.hpp"

namespace zolma {

namespace {

// The system's codes that DOS had a word for; the rest (a folder opened as a
// file, ERROR_DIRECTORY, ...) are access errors.
constexpr HostCodeKind kKinds[] = {
    {ERROR_FILE_NOT_FOUND, ErrorKind::kFileNotFound}, {ERROR_PATH_NOT_FOUND, ErrorKind::kPathNotFound},
    {ERROR_INVALID_DRIVE, ErrorKind::kPathNotFound}, {ERROR_BAD_NETPATH, ErrorKind::kPathNotFound},
    {ERROR_BAD_NET_NAME, ErrorKind::kPathNotFound}, {ERROR_CANT_RESOLVE_FILENAME, ErrorKind::kPathNotFound},
    {ERROR_INVALID_NAME, ErrorKind::kBadName}, {ERROR_BAD_PATHNAME, ErrorKind::kBadName},
    {ERROR_FILENAME_EXCED_RANGE, ErrorKind::kBadName}, {ERROR_INVALID_PARAMETER, ErrorKind::kBadName},
    {ERROR_TOO_MANY_OPEN_FILES, ErrorKind::kTooManyFiles}, {ERROR_ACCESS_DENIED, ErrorKind::kAccessDenied},
    {ERROR_WRITE_PROTECT, ErrorKind::kWriteProtected}, {ERROR_NOT_READY, ErrorKind::kNotReady},
    {ERROR_CRC, ErrorKind::kDeviceError}, {ERROR_SEEK, ErrorKind::kDeviceError},
    {ERROR_SECTOR_NOT_FOUND, ErrorKind::kDeviceError}, {ERROR_WRITE_FAULT, ErrorKind::kDeviceError},
    {ERROR_READ_FAULT, ErrorKind::kDeviceError}, {ERROR_GEN_FAILURE, ErrorKind::kDeviceError},
    {ERROR_IO_DEVICE, ErrorKind::kDeviceError}, {ERROR_SHARING_VIOLATION, ErrorKind::kSharingViolation},
    {ERROR_LOCK_VIOLATION, ErrorKind::kSharingViolation}, {ERROR_HANDLE_DISK_FULL, ErrorKind::kDiskFull},
    {ERROR_DISK_FULL, ErrorKind::kDiskFull}, {ERROR_FILE_TOO_LARGE, ErrorKind::kDiskFull},
    {ERROR_FILE_EXISTS, ErrorKind::kNameTaken}, {ERROR_ALREADY_EXISTS, ErrorKind::kNameTaken},
};

}  // namespace

// The span views a constant table with static storage, so it stays good for the whole run and
// nobody has to free it.
std::span<const HostCodeKind> HostErrorKinds() { return kKinds; }

// Turns the programs' CP437 names into the system's UTF-16. Every byte gives one unit, so the
// length is unchanged and the reserve is exact. Narrow is the way back.
std::wstring Wide(std::string_view host) {
  std::wstring wide;
  wide.reserve(host.size());
  for (char c : host) {
    // Where char is signed, bytes from 128 up are negative and would pass the test below as ASCII.
    // For example, 0x82 has to reach the table to become é (U+00E9).
    const auto byte = static_cast<std::uint8_t>(c);
    wide += byte < 128 ? static_cast<wchar_t>(byte) : static_cast<wchar_t>(Cp437Glyph(byte));
  }
  return wide;
}

// Takes its length from the caller, so the text needs no terminating null. Gives nothing at all if
// one character has no CP437 byte: a replacement character would make the name of some other file.
std::optional<std::string> Narrow(const wchar_t* wide, std::size_t length) {
  std::string narrow;
  for (std::size_t i = 0; i < length; ++i) {
    const wchar_t c = wide[i];
    const std::optional<std::uint8_t> byte =
        c < 128 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(c)) : Cp437Byte(c);
    if (!byte) return std::nullopt;
    narrow += static_cast<char>(*byte);
  }
  return narrow;
}

namespace {

// Denies nothing to others, and also lets the open succeed while another handle has the file open
// for writing or deleting.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The old file's marks that its replacement carries over.
constexpr DWORD kKeptMarks =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

HANDLE Of(HostHandle file) { return reinterpret_cast<HANDLE>(file); }

// GetLastError is per thread and overwritten by later calls, so this belongs directly after the
// call that failed.
HostError LastError() { return HostError::Of(static_cast<int>(GetLastError())); }

// A default HostError means success and tests as false. When the Win32 call is written inside the
// argument, its temporary strings live until Done has returned, so the error code is read before
// they are freed.
HostError Done(BOOL result) { return result ? HostError{} : LastError(); }

// The two fields simply hold the halves of the FILETIME, the high half in seconds and the low one
// in fraction; they count no real seconds. FileTimeOf puts them back in the same places, so a time
// survives the round trip unchanged.
HostTime TimeOf(const FILETIME& time) { return HostTime{time.dwHighDateTime, time.dwLowDateTime}; }

FILETIME FileTimeOf(const HostTime& time) {
  return FILETIME{static_cast<DWORD>(time.fraction), static_cast<DWORD>(time.seconds)};
}

// The status of an open file; devices (NUL, CON, COM1) and pipes are no
// disk files.
HostError StatusOfHandle(HANDLE file, FileStatus& status) {
  if (GetFileType(file) != FILE_TYPE_DISK) {
    status = FileStatus{};
    return {};
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information)) return LastError();
  const DWORD marks = information.dwFileAttributes;
  // The folder mark is tested first, so a link to a folder, which carries both marks, counts as a
  // folder. StatusOfName tests in the same order.
  status.kind = (marks & FILE_ATTRIBUTE_DIRECTORY)       ? FileStatus::Kind::kFolder
                : (marks & FILE_ATTRIBUTE_REPARSE_POINT) ? FileStatus::Kind::kLink
                                                         : FileStatus::Kind::kOrdinary;
  status.identity = FileIdentity{information.dwVolumeSerialNumber,
                                 (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
  // The size comes in two 32-bit halves, and the high one is widened before the shift so that no
  // bits are lost: high 1 and low 5 give 4294967301.
  status.size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  status.accessed = TimeOf(information.ftLastAccessTime);
  status.modified = TimeOf(information.ftLastWriteTime);
  status.readOnly = (marks & FILE_ATTRIBUTE_READONLY) != 0;
  // Read-only is not among the kept marks and travels in its own field. A file that is read-only,
  // hidden and archive (0x23) gives kept 0x22.
  status.kept = marks & kKeptMarks;
  return {};
}

class WindowsFileSystem final : public FileSystem {
 public:
  PathStyle Style() const override { return PathStyle{'\\', true, true}; }

  HostError StatusOfName(const std::string& path, FileStatus& status) override {
    const DWORD marks = GetFileAttributesW(Wide(path).c_str());
    if (marks == INVALID_FILE_ATTRIBUTES) return LastError();
    status = FileStatus{};
    // Folders and links are answered from their marks alone: only kind is set, and identity, size
    // and times stay at their defaults.
    if (marks & FILE_ATTRIBUTE_DIRECTORY) {
      status.kind = FileStatus::Kind::kFolder;
      return {};
    }
    if (marks & FILE_ATTRIBUTE_REPARSE_POINT) {
      status.kind = FileStatus::Kind::kLink;
      return {};
    }
    // Access 0 asks only about the file, not for its contents. Should the name have become a link
    // since the marks were read, the link itself is opened and reported as one.
    Handle file(CreateFileW(Wide(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                            nullptr));
    if (!file.valid()) return LastError();
    return StatusOfHandle(file.get(), status);
  }

  // The name the system gives the file at the end of the link's chain.
  HostError ReadLink(const std::string& path, std::string& named) override {
    // Without FILE_FLAG_OPEN_REPARSE_POINT the system follows the links itself, so the handle is
    // that of the final file.
    Handle file(CreateFileW(Wide(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return LastError();
    wchar_t final[MAX_PATH * 4];
    const DWORD length = GetFinalPathNameByHandleW(file.get(), final, MAX_PATH * 4, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= MAX_PATH * 4) return LastError();
    const std::optional<std::string> narrow = Narrow(final, length);
    // HostErrorKinds lists this code as a bad name.
    if (!narrow) return HostError::Of(ERROR_INVALID_NAME);
    named = *narrow;
    return {};
  }

  HostError CheckWritable(const std::string&) override { return {}; }

  HostError OpenForReading(const std::string& path, HostHandle& file) override {
    HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    file = reinterpret_cast<HostHandle>(handle);
    return {};
  }

  HostError CreateNew(const std::string& path, const FileStatus* like, HostHandle& file) override {
    // FILE_ATTRIBUTE_NORMAL is valid only by itself, so it stands in just when there is no mark to
    // carry over.
    const DWORD marks = like != nullptr && like->kept != 0 ? like->kept : FILE_ATTRIBUTE_NORMAL;
    // No other may open it while it is written; it may only be renamed (by
    // this run, over its target).
    HANDLE handle =
        CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, marks, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    file = reinterpret_cast<HostHandle>(handle);
    return {};
  }

  HostError Write(HostHandle file, const char* data, std::size_t size, std::size_t& written) override {
    DWORD count = 0;
    if (!WriteFile(Of(file), data, static_cast<DWORD>(size), &count, nullptr)) return LastError();
    written = count;
    return {};
  }

  HostError Read(HostHandle file, char* data, std::size_t size, std::size_t& got) override {
    DWORD count = 0;
    // At the end of the file the call succeeds with a count of 0, so got tells the end and the
    // result tells errors.
    if (!ReadFile(Of(file), data, static_cast<DWORD>(size), &count, nullptr)) return LastError();
    got = count;
    return {};
  }

  HostError Rewind(HostHandle file) override { return Done(SetFilePointerEx(Of(file), LARGE_INTEGER{}, nullptr, FILE_BEGIN)); }

  // The system flushes only handles opened for writing, such as those from CreateNew.
  HostError Flush(HostHandle file) override { return Done(FlushFileBuffers(Of(file))); }

  HostError Close(HostHandle file) override { return Done(CloseHandle(Of(file))); }

  HostError StatusOfOpen(HostHandle file, FileStatus& status) override { return StatusOfHandle(Of(file), status); }

  HostError SetTimes(HostHandle file, const FileStatus& from) override {
    const FILETIME accessed = FileTimeOf(from.accessed);
    const FILETIME modified = FileTimeOf(from.modified);
    // The null leaves the creation time as it is.
    return Done(SetFileTime(Of(file), nullptr, &accessed, &modified));
  }

  // The move itself is written through to the disk.
  HostError RenameOver(const std::string& from, const std::string& to) override {
    // Copying is not allowed here, so a move to another volume fails instead of turning into a
    // copy that could be seen half done.
    return Done(MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  }

  HostError FlushFolder(const std::string&) override { return {}; }

  HostError Remove(const std::string& path) override { return Done(DeleteFileW(Wide(path).c_str())); }

  HostError ListFolder(const std::string& folder, const std::string& start, std::vector<std::string>& names) override {
    std::string pattern = folder;
    // No separator goes after a colon: "C:" with start "AB" must search "C:AB*", in the drive's
    // current folder, where "C:\AB*" would search its root. An empty folder gives "AB*", the
    // current folder.
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' && pattern.back() != ':') pattern += '\\';
    WIN32_FIND_DATAW found;
    const Search search = StartSearch(Wide(pattern + start + "*"), found);
    // No match in an existing folder is a success that adds no names; a missing folder is reported
    // as path not found, and so is an error.
    if (!search) return GetLastError() == ERROR_FILE_NOT_FOUND ? HostError{} : LastError();
    do {
      const std::wstring_view name = found.cFileName;
      // In a do-while, continue goes on to the FindNextFileW test, so the search still advances.
      if (name == L"." || name == L"..") continue;
      // A name without CP437 spelling is none the programs write.
      if (std::optional<std::string> narrow = Narrow(name.data(), name.size())) names.push_back(*narrow);
    } while (FindNextFileW(search.get(), &found));
    return {};
  }

  // Opened denying all sharing, so that it fails while the writer holds the
  // file; the link itself, not what it names, is opened and refused, and the
  // name the system gives the open file must be the one asked for, so that
  // a link the file system does not report as one is refused too.
  HostHandle OpenIfUnheld(const std::string& path) override {
    // DELETE is the right RemoveHeld needs later, and FILE_READ_ATTRIBUTES the one the status
    // query needs.
    Handle file(CreateFileW(Wide(path).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) return kNoHandle;
    FileStatus status;
    // A HostError that tests true is a failure. On each refusal the Handle closes the file on the
    // way out.
    if (StatusOfHandle(file.get(), status) || status.kind != FileStatus::Kind::kOrdinary) return kNoHandle;
    wchar_t final[MAX_PATH * 4];
    const DWORD length = GetFinalPathNameByHandleW(file.get(), final, MAX_PATH * 4, FILE_NAME_NORMALIZED);
    // When the buffer is too small the call returns the size it needs, so a length of 1040 or more
    // means that no name was written.
    if (length == 0 || length >= MAX_PATH * 4) return kNoHandle;
    const std::wstring_view named(final, length);
    // Only the part after the last separator or colon is compared. With none in the path, npos + 1
    // wraps to 0 and the whole path is taken.
    const std::wstring asked = Wide(path.substr(path.find_last_of("\\/:") + 1));
    // For "A.TMP" the system's "\\?\C:\TMP\A.TMP" has 16 characters, so index 10 must be a
    // backslash; this keeps "XA.TMP" from matching. Case is ignored, as the file system does.
    if (named.size() <= asked.size() || named[named.size() - asked.size() - 1] != L'\\' ||
        CompareStringOrdinal(named.data() + named.size() - asked.size(), static_cast<int>(asked.size()), asked.data(),
                             static_cast<int>(asked.size()), TRUE) != CSTR_EQUAL) {
      return kNoHandle;
    }
    // Releasing hands the open file to the caller, who must close it; until then no one else can
    // open it for reading or writing.
    return reinterpret_cast<HostHandle>(file.release());
  }

  // Removed through the open file, not by its name: what the handle holds goes.
  HostError RemoveHeld(HostHandle file, const std::string&) override {
    // This only marks the file for deletion, and it goes when the handle is closed, so Close must
    // still follow. The handle needs DELETE access, as OpenIfUnheld gives it.
    FILE_DISPOSITION_INFO disposition{TRUE};
    return Done(SetFileInformationByHandle(Of(file), FileDispositionInfo, &disposition, sizeof disposition));
  }

  // One that exists but may not be asked (another user's) is taken to run.
  bool ProcessRuns(unsigned long processId) override {
    const Handle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(processId)));
    // Any other failure, such as an id that belongs to no process, counts as not running.
    if (!process.valid()) return GetLastError() == ERROR_ACCESS_DENIED;
    // A process handle is signalled once the process has ended, so a wait of zero that times out
    // means it still runs.
    return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
  }

  unsigned long ProcessId() override { return GetCurrentProcessId(); }

  // The shared pointer remembers the real type although it is held as void, so the object's own
  // destructor runs when the last copy goes.
  std::shared_ptr<void> HoldEnding() override { return std::make_shared<WorkThatMustFinish>(); }
  // The qualified name reaches the free function; unqualified, the member would call itself
  // without end.
  bool EndingWaits() override { return zolma::EndingWaits(); }
};

}  // namespace

// The one object is made at the first call, which the language keeps single even among threads,
// and every caller shares it.
FileSystem& HostFileSystem() {
  static WindowsFileSystem files;
  return files;
}

}  // namespace zolma
