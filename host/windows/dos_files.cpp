// The host half of the DOS-style file services on Windows: names are looked
// up by the system, which already ignores case.
#include "files/dos_files.hpp"

#include "host/windows/file_handle.hpp"

#include <io.h>

#include <fcntl.h>

#include <algorithm>

#include "files/run_failure.hpp"

namespace zolma {

namespace {

constexpr char kBadFileName[] = "Bad file name";
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;


bool BadName(std::string_view dosName) {
  return dosName.empty() || dosName.find('\0') != std::string_view::npos;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Join(const std::string& folder, std::string_view part) {
  if (folder.empty()) return std::string(part);
  if (IsSeparator(folder.back()) || folder.back() == ':') return folder + std::string(part);
  return folder + "\\" + std::string(part);
}

[[noreturn]] void Fail(DWORD error, bool creating, std::string_view place, std::string_view dosName) {
  throw RunFailure(DosMessage(static_cast<int>(error), creating), std::string(place), {std::string(dosName)});
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return FileIdentity{information.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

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

}  // namespace

std::string HostPath(std::string_view dosName) {
  std::string path(dosName);
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string HostPathAsGiven(std::string_view dosName) { return HostPath(dosName); }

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

void RememberMadeFile(const std::string&) {}

void RememberFolderListing(const std::string&, const std::vector<std::string>&) {}

bool CanOpenForReading(std::string_view dosName) {
  if (BadName(dosName)) return false;
  Handle file(OpenForReading(HostPath(dosName)));
  return file.valid() && IsOrdinary(file.get());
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

bool InputFile::OpenDescriptor(const FolderFiles& folder, std::string_view spelling) {
  // Names here do not depend on case: one open finds any spelling.
  const std::string host = Join(folder.hostFolder_, spelling);
  Handle file(OpenForReading(host));
  if (!file.valid()) {
    // Nothing there, or a folder: no file. An ordinary file that cannot be
    // opened is reported.
    const DWORD error = OpenError(host);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) return false;
    Fail(error, false, place_, name_);
  }
  if (!IsOrdinary(file.get())) return false;
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileInformationByHandle(file.get(), &information)) identity_ = IdentityOf(information);
  descriptor_ = DescriptorOf(file, place_, name_);
  return true;
}

void InputFile::Close() {
  if (descriptor_ >= 0) _close(descriptor_);
  descriptor_ = -1;
}

std::size_t InputFile::ReadSome(char* into, std::size_t count) {
  DWORD got = 0;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor_));
  if (!ReadFile(handle, into, static_cast<DWORD>(count), &got, nullptr)) Fail(GetLastError(), false, place_, name_);
  return got;
}

std::string FolderProblem(std::string_view dosFolder) {
  const std::string host = dosFolder.empty() ? std::string(".") : HostPath(dosFolder);
  const DWORD attributes = GetFileAttributesW(Wide(host).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_ACCESS_DENIED ? "cannot be searched" : "not found";
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return "is not a folder";
  WIN32_FIND_DATAW found;
  if (!StartSearch(Wide(Join(host, "*")), found)) return GetLastError() == ERROR_ACCESS_DENIED ? "cannot be searched" : "";
  return "";
}

int FolderScansForTests() { return 0; }

}  // namespace zolma
