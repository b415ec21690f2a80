/* The least work the bulletin's job needs, in C with the fewest system calls,
 * the figure the bulletin generator is compared against. It reads "zolma.cfg"
 * in one read; holds the usage folder open and opens each door's usage file
 * relative to it by the DOS rules (the name the door number gives, "001.lst",
 * in any case: the spelling that found the file before first, then that
 * name, then the other spellings in byte order, capitals first; ordinary files
 * only, each checked once with fstat); reads its first block; shows each
 * door's name on standard output in one write; writes the bulletin in one
 * write to a new file beside it, flushes it, renames it over the old one and
 * flushes the folder.
 *
 * Two ways to find the usage files, whichever a board makes faster:
 *   opens  every spelling opened in turn until one is there (eight failed
 *          opens for a door without a usage file);
 *   list   the folder listed once, the spellings of each door's name that
 *          stand in it kept as eight bits a door, and only those opened.
 * A usage folder that does not exist costs one failed open either way.
 *
 * It knows the benchmark boards (names without control bytes, usage files of
 * a date and a whole count): it is not a bulletin generator. scripts/bench
 * checks that it makes the generator's bulletin and output byte for byte
 * before it is timed.
 *
 *   floor opens|list USAGE_FOLDER BULLETIN   (in the board folder)
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { kNameWidth = 41, kSpellings = 8, kAllSmall = 7, kBlock = 256 };

struct Buffer {
  char* data;
  size_t size;
  size_t capacity;
};

static void Reserve(struct Buffer* buffer, size_t capacity) {
  buffer->data = malloc(capacity);
  buffer->size = 0;
  buffer->capacity = capacity;
  if (buffer->data == NULL) exit(1);
}

static void Put(struct Buffer* buffer, const char* bytes, size_t count) {
  memcpy(buffer->data + buffer->size, bytes, count);
  buffer->size += count;
}

static void PutText(struct Buffer* buffer, const char* text) { Put(buffer, text, strlen(text)); }

static void PutBlanks(struct Buffer* buffer, size_t count) {
  memset(buffer->data + buffer->size, ' ', count);
  buffer->size += count;
}

static int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n <= 0) return 0;
    data += n;
    size -= (size_t)n;
  }
  return 1;
}

static char* ReadAll(const char* name, size_t* size) {
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0) exit(1);
  char* bytes = malloc((size_t)status.st_size + 1);
  size_t got = 0;
  ssize_t n;
  while (bytes != NULL && got < (size_t)status.st_size &&
         (n = read(fd, bytes + got, (size_t)status.st_size - got)) > 0) {
    got += (size_t)n;
  }
  close(fd);
  *size = got;
  return bytes;
}

/* The k-th spelling of the three letters of ".lst" in byte order: bit 2 of k
 * makes the l small, bit 1 the s, bit 0 the t. */
static void Spell(char* letters, int k) {
  letters[0] = (k & 4) ? 'l' : 'L';
  letters[1] = (k & 2) ? 's' : 'S';
  letters[2] = (k & 1) ? 't' : 'T';
}

static int OpenOrdinary(int folder, const char* name) {
  const int fd = openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

/* Tries the spellings whose bits are set in present, in the rule's order. */
static int OpenByDosName(int folder, char* name, size_t length, int* hint, unsigned present) {
  const int order[kSpellings + 1] = {*hint, kAllSmall, 0, 1, 2, 3, 4, 5, 6};
  for (int i = 0; i <= kSpellings; ++i) {
    const int k = order[i];
    if (k < 0 || (i > 0 && k == *hint) || (i > 1 && k == kAllSmall)) continue;
    if ((present & (1u << k)) == 0) continue;
    Spell(name + length - 3, k);
    const int fd = OpenOrdinary(folder, name);
    if (fd >= 0) {
      *hint = k;
      return fd;
    }
  }
  return -1;
}

/* The door whose usage file the entry name is in some spelling, and which
 * spelling (0 when it is none): the digits ("001", "1234": three at least,
 * no leading zero beyond three), a dot and "lst" in any case. */
static long DoorOfEntry(const char* name, int* spelling) {
  size_t digits = 0;
  while (name[digits] >= '0' && name[digits] <= '9') ++digits;
  if (digits < 3 || (digits > 3 && name[0] == '0') || digits > 9 || name[digits] != '.') return 0;
  const char* letters = name + digits + 1;
  if ((letters[0] | 32) != 'l' || (letters[1] | 32) != 's' || (letters[2] | 32) != 't' || letters[3] != '\0') {
    return 0;
  }
  *spelling = ((letters[0] & 32) ? 4 : 0) | ((letters[1] & 32) ? 2 : 0) | ((letters[2] & 32) ? 1 : 0);
  return strtol(name, NULL, 10);
}

struct LinuxDirent {
  unsigned long long inode;
  long long offset;
  unsigned short length;
  unsigned char type;
  char name[];
};

/* Eight bits a door: which spellings of its usage file's name the folder holds. */
static unsigned char* ListFolder(int folder, long doors) {
  unsigned char* present = calloc((size_t)doors + 1, 1);
  enum { kListing = 1 << 20 };
  char* listing = malloc(kListing);
  const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (present == NULL || listing == NULL || fd < 0) exit(1);
  long got;
  while ((got = syscall(SYS_getdents64, fd, listing, kListing)) > 0) {
    for (long at = 0; at < got;) {
      const struct LinuxDirent* entry = (const struct LinuxDirent*)(listing + at);
      int spelling = 0;
      const long door = DoorOfEntry(entry->name, &spelling);
      if (door >= 1 && door <= doors) present[door] |= (unsigned char)(1u << spelling);
      at += entry->length;
    }
  }
  close(fd);
  free(listing);
  return present;
}

/* The door's fields from the first block of its usage file. */
static void PutUsage(struct Buffer* bulletin, int fd) {
  char block[kBlock];
  const ssize_t got = read(fd, block, sizeof block);
  close(fd);
  size_t end = 0;
  while (end < (size_t)(got > 0 ? got : 0) && block[end] != ',' && block[end] != '\r' && block[end] != '\n') ++end;
  while (end > 0 && block[end - 1] == ' ') --end;
  const size_t date = end < 8 ? end : 8;
  PutBlanks(bulletin, 5);
  Put(bulletin, block, date);
  PutText(bulletin, "@X0D");
  long count = 0;
  for (size_t i = 8; i < end; ++i) {
    if (block[i] >= '0' && block[i] <= '9') count = count * 10 + (block[i] - '0');
  }
  char digits[24];
  const int length = snprintf(digits, sizeof digits, "%ld", count);
  PutBlanks(bulletin, 13 - (size_t)length);
  Put(bulletin, digits, (size_t)length);
}

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const int listing = strcmp(argv[1], "list") == 0;
  if (!listing && strcmp(argv[1], "opens") != 0) return 2;
  size_t catalogueSize;
  char* catalogue = ReadAll("zolma.cfg", &catalogueSize);
  long doors = 0;
  for (size_t i = 0; i < catalogueSize; ++i) doors += catalogue[i] == '\n';
  if (catalogueSize > 0 && catalogue[catalogueSize - 1] != '\n') ++doors;

  struct Buffer bulletin;
  struct Buffer shown;
  Reserve(&bulletin, 512 + (size_t)doors * 96);
  Reserve(&shown, 256 + (size_t)doors * (kNameWidth + 1));
  PutText(&shown,
          "                            ZOLMA Bulletin Generator\n"
          "                          Door usage for the bulletin\n"
          "                   Reads the usage files, writes the bulletin\n");
  PutText(&bulletin, "@CLS@\r\n@X78\xDA");
  for (int i = 0; i < 77; ++i) PutText(&bulletin, "\xC4");
  PutText(&bulletin, "\xBF\r\n@X78\xB3");
  PutBlanks(&bulletin, 26);
  PutText(&bulletin, "@X74  ZOLMA Door Bulletin  @X7F");
  PutBlanks(&bulletin, 28);
  PutText(&bulletin, "\xB3\r\n@X78\xC0@X7F");
  for (int i = 0; i < 77; ++i) PutText(&bulletin, "\xC4");
  PutText(&bulletin, "\xD9\r\n@X0F");
  PutBlanks(&bulletin, 10);
  PutText(&bulletin, "Door Name");
  PutBlanks(&bulletin, 31);
  PutText(&bulletin, "Last Used");
  PutBlanks(&bulletin, 6);
  PutText(&bulletin, "Times Opened\r\n");

  const int folder = open(argv[2], O_PATH | O_DIRECTORY | O_CLOEXEC);
  unsigned char* present = listing && folder >= 0 ? ListFolder(folder, doors) : NULL;
  int hint = -1;
  size_t start = 0;
  for (long n = 1; n <= doors; ++n) {
    size_t end = start;
    while (end < catalogueSize && catalogue[end] != '\r' && catalogue[end] != '\n') ++end;
    const size_t nameLength = end - start < kNameWidth ? end - start : kNameWidth;
    char name[32];
    const int length = snprintf(name, sizeof name, "%03ld.lst", n);
    char number[24];
    const int numberLength = snprintf(number, sizeof number, "@X0F%3ld @X0B", n);
    Put(&bulletin, number, (size_t)numberLength);
    Put(&bulletin, catalogue + start, nameLength);
    PutText(&bulletin, "@X0C");
    const int fd = folder < 0 ? -1
                   : present != NULL ? OpenByDosName(folder, name, (size_t)length, &hint, present[n])
                                     : OpenByDosName(folder, name, (size_t)length, &hint, 0xFF);
    if (fd >= 0) {
      PutUsage(&bulletin, fd);
    } else {
      PutText(&bulletin, "@X0D");
    }
    PutText(&bulletin, "\r\n");
    Put(&shown, catalogue + start, nameLength);
    PutText(&shown, "\n");
    start = end + (end < catalogueSize && catalogue[end] == '\r' && end + 1 < catalogueSize &&
                   catalogue[end + 1] == '\n' ? 2 : 1);
  }
  PutText(&shown, "Bye!\n");
  if (folder >= 0) close(folder);

  const char* target = argv[3];
  char temp[4096];
  snprintf(temp, sizeof temp, ".%s.floor.tmp", target);
  const int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 || !WriteAll(fd, bulletin.data, bulletin.size) || fsync(fd) != 0 || close(fd) != 0) return 1;
  if (rename(temp, target) != 0) return 1;
  const int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (here < 0 || fsync(here) != 0) return 1;
  close(here);
  return WriteAll(STDOUT_FILENO, shown.data, shown.size) ? 0 : 1;
}
