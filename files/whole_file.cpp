// A file read whole through one open, over the file-system seam.
#include "files/dos_files.hpp"
#include "files/file_system.hpp"

namespace zolma {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

std::optional<FileContents> ReadWholeFile(std::string_view dosName) {
  if (dosName.empty() || dosName.find('\0') != std::string_view::npos) return std::nullopt;
  FileSystem& files = CurrentFileSystem();
  OpenFile file(files);
  FileStatus status;
  if (files.OpenForReading(HostPath(dosName), *file.out()) || files.StatusOfOpen(file.get(), status) ||
      status.kind != FileStatus::Kind::kOrdinary) {
    return std::nullopt;
  }
  FileContents contents;
  contents.identity = status.identity;
  contents.modified = static_cast<std::int64_t>((static_cast<std::uint64_t>(status.modified.seconds) << 32) |
                                                static_cast<std::uint32_t>(status.modified.fraction));
  std::string buffer(kReadChunk, '\0');
  for (;;) {
    std::size_t got = 0;
    if (files.Read(file.get(), buffer.data(), buffer.size(), got)) return std::nullopt;
    if (got == 0) break;
    contents.bytes.append(buffer.data(), got);
  }
  contents.size = contents.bytes.size();
  return contents;
}

}  // namespace zolma
