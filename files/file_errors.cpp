// The one table of what DOS said of a failed call, whichever host made it.
#include <array>

#include "files/dos_files.hpp"
#include "files/file_system.hpp"

namespace zolma {

namespace {

constexpr char kAccessError[] = "Path/File access error";

struct DosFailure {
  int number;
  const char* creating;  // the message of a call that created a file
  const char* reading;   // of any other call
};

constexpr std::array<DosFailure, 14> kDosFailures{{
    {5, kAccessError, kAccessError},                   // kNone: never reported
    {2, "Path not found", "File not found"},          // kFileNotFound
    {3, "Path not found", "Path not found"},          // kPathNotFound
    {3, "Bad file name", "Bad file name"},            // kBadName
    {4, "Too many files", "Too many files"},          // kTooManyFiles
    {5, kAccessError, "Permission denied"},           // kAccessDenied
    {5, kAccessError, kAccessError},                  // kAccessError
    {19, kAccessError, kAccessError},                 // kWriteProtected
    {21, "Disk not ready", "Disk not ready"},         // kNotReady
    {31, "Device I/O error", "Device I/O error"},     // kDeviceError
    {32, kAccessError, "Permission denied"},          // kSharingViolation
    {39, "Disk full", "Disk full"},                   // kDiskFull
    {5, kAccessError, kAccessError},                  // kNameTaken
    {5, kAccessError, kAccessError},                  // kChanged
}};

const DosFailure& FailureOf(ErrorKind kind) { return kDosFailures.at(static_cast<std::size_t>(kind)); }

}  // namespace

ErrorKind HostErrorKind(int hostCode) {
  if (hostCode == 0) return ErrorKind::kNone;
  for (const auto& [code, kind] : HostErrorKinds()) {
    if (code == hostCode) return kind;
  }
  return ErrorKind::kAccessError;
}

int HostError::DosNumber() const { return FailureOf(kind).number; }

std::string HostError::DosMessage(bool creating) const {
  const DosFailure& failure = FailureOf(kind);
  return creating ? failure.creating : failure.reading;
}

std::string DosMessage(int error, bool creating) { return HostError::Of(error).DosMessage(creating); }

int DosErrorNumber(int error) { return HostError::Of(error).DosNumber(); }

std::string DosMessageOfNumber(int dosErrorNumber) {
  // A report of a call that wrote: a refusal of any kind is an access error.
  if (dosErrorNumber == 5 || dosErrorNumber == 32) return kAccessError;
  for (const DosFailure& failure : kDosFailures) {
    if (failure.number == dosErrorNumber) return failure.reading;  // the number's first row: "Path not found" for 3
  }
  return kAccessError;
}

}  // namespace zolma
