// The least work the bulletin's job needs, written plainly with the fewest
// system calls: read "zolma.cfg"; look each usage file up by the DOS rules
// (the name the door number gives, "001.lst", in any case; the spelling that
// found the file before first, then that name, then the other spellings;
// ordinary files only, each checked once); read its first block; show each
// door's name on standard output in one write; write the bulletin in one
// write to a new file beside it, flush it, rename it over the old one and
// flush the folder. The figure the bulletin generator is compared against;
// scripts/bench checks that both make the same bulletin and the same output.
//
// It knows the benchmark boards' usage files (a date and a whole count): it
// is not a bulletin generator.
//
//   floor USAGE_FOLDER BULLETIN   (in the board folder)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kSpellings = 8;  // the three letters of ".lst" in either case

// The k-th spelling of "N.lst" in byte order (capitals first): bit 2 of k
// makes the l small, bit 1 the s, bit 0 the t.
void Spell(char* name, int k) {
  char* letters = name + std::strlen(name) - 3;
  letters[0] = (k & 4) ? 'l' : 'L';
  letters[1] = (k & 2) ? 's' : 'S';
  letters[2] = (k & 1) ? 't' : 'T';
}

int OpenOrdinary(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

// The hinted spelling, then the exact one (all small: 7), then the others.
int OpenByDosName(const std::string& folder, char* name, int& hint) {
  const int order[kSpellings + 1] = {hint, 7, 0, 1, 2, 3, 4, 5, 6};
  for (int i = 0; i <= kSpellings; ++i) {
    const int k = order[i];
    if (i > 0 && (k == hint || (i > 1 && k == 7))) continue;
    Spell(name, k);
    const int fd = OpenOrdinary(folder + name);
    if (fd >= 0) {
      hint = k;
      return fd;
    }
  }
  return -1;
}

std::string ReadAll(const char* name) {
  std::string bytes;
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  struct stat status;
  if (fstat(fd, &status) == 0) bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
  std::size_t got = 0;
  ssize_t n;
  while ((n = read(fd, bytes.data() + got, bytes.size() - got)) > 0) {
    got += static_cast<std::size_t>(n);
    if (got == bytes.size()) bytes.resize(bytes.size() * 2);
  }
  bytes.resize(got);
  close(fd);
  return bytes;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The rightmost width characters, filled out with blanks on the left.
std::string Right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text.substr(text.size() - width) : std::string(width - text.size(), ' ') + text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string folder = std::string(argv[1]) + "/";
  const std::string catalogue = ReadAll("zolma.cfg");
  std::string shown =
      "                            ZOLMA Bulletin Generator\n"
      "                          Door usage for the bulletin\n"
      "                   Reads the usage files, writes the bulletin\n";
  std::string bulletin = "@CLS@\r\n";
  bulletin += "@X78\xDA" + std::string(77, '\xC4') + "\xBF\r\n";
  bulletin += "@X78\xB3" + std::string(26, ' ') + "@X74  ZOLMA Door Bulletin  @X7F" + std::string(28, ' ') + "\xB3\r\n";
  bulletin += "@X78\xC0@X7F" + std::string(77, '\xC4') + "\xD9\r\n";
  bulletin += "@X0F" + std::string(10, ' ') + "Door Name" + std::string(31, ' ') + "Last Used" + std::string(6, ' ') +
              "Times Opened\r\n";
  int hint = 7;
  std::size_t start = 0;
  for (long n = 1; start < catalogue.size(); ++n) {
    std::size_t end = catalogue.find("\r\n", start);
    if (end == std::string::npos) end = catalogue.size();
    const std::string doorName = catalogue.substr(start, std::min<std::size_t>(41, end - start));
    char name[32];
    std::snprintf(name, sizeof name, "%03ld.lst", n);
    bulletin += "@X0F" + Padded(std::to_string(n), 3) + " @X0B" + doorName + "@X0C";
    const int fd = OpenByDosName(folder, name, hint);
    if (fd >= 0) {
      char block[256];
      const ssize_t got = read(fd, block, sizeof block);
      close(fd);
      const std::string item(block, got > 0 ? static_cast<std::size_t>(got) : 0);
      const std::size_t itemEnd = item.find_first_of(",\r");
      const std::string first = item.substr(0, itemEnd);
      const long count = first.size() > 8 ? std::strtol(first.c_str() + 8, nullptr, 10) : 0;
      bulletin += "     " + first.substr(0, 8) + "@X0D     " + Right(std::to_string(count), 8);
    } else {
      bulletin += "@X0D";
    }
    bulletin += "\r\n";
    shown += doorName + "\n";
    start = end + 2;
  }
  shown += "Bye!\n";

  const std::string target = argv[2];
  const std::string temp = "." + target + ".floor.tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 || !WriteAll(fd, bulletin) || fsync(fd) != 0 || close(fd) != 0) return 1;
  if (rename(temp.c_str(), target.c_str()) != 0) return 1;
  const int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (here < 0 || fsync(here) != 0) return 1;
  close(here);
  return WriteAll(STDOUT_FILENO, shown) ? 0 : 1;
}
