// The least work the bulletin needs, written plainly: read "zolma.cfg", open,
// read and close each usage file by its exact name, write the bulletin with one
// write. The figure the bulletin generator is compared against.
//
// With --dos-names it looks each file up as the bulletin must: by the name the
// door number gives ("001.lst"), then by each other spelling of it without
// regard to case (capitals first), and takes ordinary files only.
//
//   floor USAGE_FOLDER BULLETIN [--dos-names]   (in the board folder)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

namespace {

int OpenByDosName(const std::string& folder, std::string name) {
  int fd = open((folder + name).c_str(), O_RDONLY);
  // The three letters of ".lst" give eight spellings.
  for (int k = 0; fd < 0 && errno == ENOENT && k < 8; ++k) {
    for (int i = 0; i < 3; ++i) name[name.size() - 3 + i] = "LSTlst"[i + ((k >> (2 - i)) & 1) * 3];
    if (k != 7) fd = open((folder + name).c_str(), O_RDONLY);
  }
  struct stat status;
  if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
    close(fd);
    return -1;
  }
  return fd;
}

// A usage file's first item lies in its first block: one read is enough.
std::string ReadStart(int fd) {
  char buffer[4096];
  if (fd < 0) return {};
  const ssize_t got = read(fd, buffer, sizeof buffer);
  close(fd);
  return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

std::string ReadAll(const std::string& name) {
  std::string bytes;
  const int fd = open(name.c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  char buffer[65536];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "--dos-names")) return 2;
  const bool dosNames = argc == 4;
  const std::string folder = std::string(argv[1]) + "/";
  const std::string catalogue = ReadAll("zolma.cfg");
  std::string bulletin = "@CLS@\r\n";
  std::size_t start = 0;
  for (long n = 1; start < catalogue.size(); ++n) {
    std::size_t end = catalogue.find("\r\n", start);
    if (end == std::string::npos) end = catalogue.size();
    char name[32];
    std::snprintf(name, sizeof name, n % 2 && !dosNames ? "%03ld.LST" : "%03ld.lst", n);
    const std::string usage =
        ReadStart(dosNames ? OpenByDosName(folder, name) : open((folder + name).c_str(), O_RDONLY));
    bulletin += "@X0F" + std::to_string(n) + " @X0B" + catalogue.substr(start, std::min<std::size_t>(41, end - start)) + "@X0C";
    if (usage.size() > 9) {
      bulletin += "     " + usage.substr(0, 8) + "@X0D     " + usage.substr(9, usage.find('\r') - 9);
    } else {
      bulletin += "@X0D";
    }
    bulletin += "\r\n";
    start = end + 2;
  }
  const int fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, bulletin.data(), bulletin.size()) != static_cast<ssize_t>(bulletin.size())) return 1;
  close(fd);
  return 0;
}
