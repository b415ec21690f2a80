/*
 * Cuts each name to what DOS would have read, leaves the opening or copying to other calls, and
 * hands their outcome back as a number.
 */
#include "files/file_helpers.hpp"

#include <cstddef>

#include "files/dos_files.hpp"

namespace zolma {

namespace {

constexpr std::size_t kNameLimit = 79;
constexpr std::size_t kCopyBufferSize = 2048;

// A name is read as DOS took it: up to a byte 0, and 79 characters at most.
std::string_view UsableName(std::string_view name) {
  // Without a byte 0, find gives npos and substr keeps the whole name.
  name = name.substr(0, name.find('\0'));
  return name.substr(0, kNameLimit);
}

}  // namespace

int FileExists(std::string_view name) {
  name = UsableName(name);
  if (name.empty() || name.find_first_of("*?") != std::string_view::npos) return 0;
  return CanOpenForReading(name) ? -1 : 0;
}

int CopyFile(std::string_view source, std::string_view destination, int& errorCode) {
  source = UsableName(source);
  destination = UsableName(destination);
  // The names are cut first, so one that begins with a byte 0 counts as empty: 2, and no copy is
  // tried.
  errorCode = source.empty() || destination.empty() ? 2 : CopyFileKeepingTime(source, destination, kCopyBufferSize);
  return errorCode;
}

int CopyFileFrom(const FileContents& source, std::string_view destination, int& errorCode) {
  destination = UsableName(destination);
  errorCode = destination.empty() ? 2 : CopyContentsKeepingTime(source, destination, kCopyBufferSize);
  return errorCode;
}

}  // namespace zolma
