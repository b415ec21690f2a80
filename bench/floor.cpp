// The least work the bulletin needs, written plainly: read "zolma.cfg", open,
// read and close each usage file by its exact name, write the bulletin with one
// write. The figure the bulletin generator is compared against.
//
//   floor USAGE_FOLDER BULLETIN   (in the board folder)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// A usage file's first item lies in its first block: one read is enough.
std::string ReadStart(const std::string& name) {
  char buffer[4096];
  const int fd = open(name.c_str(), O_RDONLY);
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
  if (argc != 3) return 2;
  const std::string folder = std::string(argv[1]) + "/";
  const std::string catalogue = ReadAll("zolma.cfg");
  std::string bulletin = "@CLS@\r\n";
  std::size_t start = 0;
  for (long n = 1; start < catalogue.size(); ++n) {
    std::size_t end = catalogue.find("\r\n", start);
    if (end == std::string::npos) end = catalogue.size();
    char name[32];
    std::snprintf(name, sizeof name, n % 2 ? "%03ld.LST" : "%03ld.lst", n);
    const std::string usage = ReadStart(folder + name);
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
