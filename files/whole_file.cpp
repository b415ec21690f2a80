// A file read whole through one open, over the file-system seam.
#include "files/dos_files.hpp"
#include "files/file_system.hpp"

#include <algorithm>

namespace zolma {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// What the size a file gives may reserve before any byte is read.
constexpr std::uint64_t kMostReserved = 1ull << 30;

}  // namespace

std::optional<FileContents> ReadWholeFile(std::string_view dosName) {
  if (dosName.empty() || dosName.find('\0') != std::string_view::npos) return std::nullopt;
  FileSystem& files = CurrentFileSystem();
  OpenFile file(files);
  FileStatus status;
  // The name as spelled opens without a look at it first; only a name that
  // is not there so is looked up in its folder's index.
  const std::string given = HostPathAsGiven(dosName);
  HostError opened = files.OpenForReading(given, *file.out());
  if (opened.kind == ErrorKind::kFileNotFound) {
    const std::string spelled = HostPath(dosName);
    if (spelled != given) opened = files.OpenForReading(spelled, *file.out());
  }
  if (opened || files.StatusOfOpen(file.get(), status) || status.kind != FileStatus::Kind::kOrdinary) {
    return std::nullopt;
  }
  FileContents contents;
  contents.identity = status.identity;
  contents.modified = static_cast<std::int64_t>((static_cast<std::uint64_t>(status.modified.seconds) << 32) |
                                                static_cast<std::uint32_t>(status.modified.fraction));
  contents.hostAccessed = status.accessed;
  contents.hostModified = status.modified;
  // Read straight into the room the size it has now asks for, one byte more
  // to see its end; a file that grows meanwhile is read on to its end.
  std::string& bytes = contents.bytes;
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(status.size, kMostReserved)) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(std::max(bytes.size() * 2, kReadChunk));
    std::size_t got = 0;
    if (files.Read(file.get(), bytes.data() + filled, bytes.size() - filled, got)) return std::nullopt;
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  contents.size = filled;
  return contents;
}

}  // namespace zolma
