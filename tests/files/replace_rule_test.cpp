// What stands under a name decides whether a new file may take its place:
// a missing name or an ordinary file (directly or through links) is written,
// anything else is refused before anything is opened for writing. The same
// rule holds for the bulletin (ReplaceFile) and for the backup (CopyFile).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/dos_files.hpp"
#include "files/file_helpers.hpp"
#include "files/run_failure.hpp"
#include "support/temp_folder.hpp"
#include "support/test_file_system.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;

constexpr char kOld[] = "the old bytes\r\n";
constexpr char kSource[] = "zolma.cfg";
constexpr char kSourceBytes[] = "the catalogue\r\n";

enum class Kind { kMissing, kFile, kFifo, kFolder, kSocket, kDevice };

// Makes the object at path; false when the system does not let us (a device
// node needs the right to make one).
bool Make(Kind kind, const std::string& path) {
  switch (kind) {
    case Kind::kMissing:
      return true;
    case Kind::kFile:
      WriteFileBytes(path, kOld);
      return true;
    case Kind::kFifo:
      return mkfifo(path.c_str(), 0666) == 0;
    case Kind::kFolder:
      return fs::create_directory(path);
    case Kind::kSocket: {
      const int socketFile = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      if (socketFile < 0 || path.size() >= sizeof address.sun_path) return false;
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      const bool bound = bind(socketFile, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
      close(socketFile);
      return bound;
    }
    case Kind::kDevice:
      // A character device of the kind that discards what it is given, made
      // here: should the rule fail, nothing of the system is touched.
      return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  }
  return false;
}

// The type bits of what stands at path without following a link, or 0.
mode_t TypeAt(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

mode_t TypeOf(Kind kind) {
  switch (kind) {
    case Kind::kMissing:
      return 0;
    case Kind::kFile:
      return S_IFREG;
    case Kind::kFifo:
      return S_IFIFO;
    case Kind::kFolder:
      return S_IFDIR;
    case Kind::kSocket:
      return S_IFSOCK;
    case Kind::kDevice:
      return S_IFCHR;
  }
  return 0;
}

struct Writer {
  const char* name;
  // Writes the new bytes to the name: "" when done, else the refusal.
  std::function<std::string(const std::string&)> write;
  std::string newBytes;
};

const Writer kWriters[] = {
    {"bulletin",
     [](const std::string& name) {
       try {
         ReplaceFile(name, "the bulletin\r\n", "test");
       } catch (const RunFailure& failure) {
         return failure.message();
       }
       return std::string();
     },
     "the bulletin\r\n"},
    {"backup",
     [](const std::string& name) {
       int code = 0;
       CopyFile(kSource, name, code);
       return code == 0 ? std::string() : DosMessageOfNumber(code);
     },
     kSourceBytes},
};

TEST(ReplaceRule, OnlyAMissingNameOrAnOrdinaryFileIsWrittenDirectlyOrThroughLinks) {
  struct Case {
    const char* name;
    Kind kind;
    bool throughLink;  // the target name is a link to the object in the folder "other"
    bool written;
  } cases[] = {
      {"missing", Kind::kMissing, false, true},
      {"ordinary file", Kind::kFile, false, true},
      {"pipe", Kind::kFifo, false, false},
      {"folder", Kind::kFolder, false, false},
      {"socket", Kind::kSocket, false, false},
      {"device node", Kind::kDevice, false, false},
      {"link to a file in another folder", Kind::kFile, true, true},
      {"dangling link", Kind::kMissing, true, true},
      {"link to a pipe", Kind::kFifo, true, false},
      {"link to a folder", Kind::kFolder, true, false},
      {"link to a socket", Kind::kSocket, true, false},
      {"link to a device node", Kind::kDevice, true, false},
  };
  for (const Writer& writer : kWriters) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(writer.name) + ": " + c.name);
      TempFolder folder;
      WriteFileBytes(kSource, kSourceBytes);
      fs::create_directory("other");
      const std::string object = c.throughLink ? "other/named" : "target";
      if (!Make(c.kind, object)) {
        if (c.kind == Kind::kDevice) continue;  // no right to make device nodes here
        FAIL() << "cannot make " << object;
      }
      // A relative link, as a sysop makes one: it names the object from the
      // link's own folder.
      if (c.throughLink) fs::create_symlink("other/named", "target");
      ForgetFolderIndex();

      const std::string refusal = writer.write("target");
      EXPECT_EQ(refusal, c.written ? "" : "Path/File access error");
      EXPECT_EQ(TypeAt("target"), c.throughLink ? S_IFLNK : (c.written ? S_IFREG : TypeOf(c.kind)));
      if (c.written) {
        EXPECT_EQ(ReadFileBytes(object), writer.newBytes);
        EXPECT_EQ(TypeAt(object), S_IFREG);
      } else {
        EXPECT_EQ(TypeAt(object), TypeOf(c.kind));
      }
      // Nothing is left beside the target, nor beside what a link names.
      EXPECT_EQ(FolderNames(), (std::vector<std::string>{"other", "target", "zolma.cfg"}));
      EXPECT_EQ(FolderNames("other").size(), c.throughLink ? 1u : 0u);
      EXPECT_EQ(ReadFileBytes(kSource), kSourceBytes);
    }
  }
}

// A chain of links is followed to its end; a loop of links is no file.
TEST(ReplaceRule, ChainsOfLinksAreFollowedAndLoopsRefused) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    TempFolder folder;
    WriteFileBytes(kSource, kSourceBytes);
    fs::create_directories("a/b");
    WriteFileBytes("a/b/end", kOld);
    fs::create_symlink("b/end", "a/middle");  // relative to a/
    fs::create_symlink("a/middle", "start");
    EXPECT_EQ(writer.write("start"), "");
    EXPECT_EQ(ReadFileBytes("a/b/end"), writer.newBytes);
    EXPECT_EQ(TypeAt("start"), S_IFLNK);
    EXPECT_EQ(TypeAt("a/middle"), S_IFLNK);
    EXPECT_EQ(FolderNames("a/b"), std::vector<std::string>{"end"});

    fs::create_symlink("loop2", "loop1");
    fs::create_symlink("loop1", "loop2");
    EXPECT_EQ(writer.write("loop1"), "Path not found");
    EXPECT_EQ(TypeAt("loop1"), S_IFLNK);
  }
}

// A pipe that nobody reads is refused at once: no open for writing waits on it.
TEST(ReplaceRule, APipeNobodyReadsNeverHoldsTheWriterUp) {
  TempFolder folder;
  WriteFileBytes(kSource, kSourceBytes);
  ASSERT_EQ(mkfifo("zolma.bak", 0666), 0);
  ASSERT_EQ(mkfifo("blt9", 0666), 0);
  int code = 0;
  EXPECT_EQ(CopyFile(kSource, "zolma.bak", code), 5);
  EXPECT_THROW(ReplaceFile("blt9", "x", "test"), RunFailure);
  EXPECT_EQ(TypeAt("zolma.bak"), S_IFIFO);
  EXPECT_EQ(TypeAt("blt9"), S_IFIFO);
}

// What stands under the name is looked at again just before the new file
// takes its place: one that turned into a pipe or a folder while the file
// was written is not replaced either.
TEST(ReplaceRule, AnObjectThatAppearsWhileTheFileIsWrittenIsNotReplaced) {
  for (const Writer& writer : kWriters) {
    for (Kind kind : {Kind::kFifo, Kind::kFolder}) {
      SCOPED_TRACE(std::string(writer.name) + (kind == Kind::kFifo ? ": pipe" : ": folder"));
      TempFolder folder;
      WriteFileBytes(kSource, kSourceBytes);
      WriteFileBytes("target", kOld);
      TestFileSystem files;
      files.BeforeRename([kind] {
        fs::remove("target");
        Make(kind, "target");
      });
      const std::string refusal = writer.write("target");
      EXPECT_EQ(refusal, "Path/File access error");
      EXPECT_EQ(TypeAt("target"), TypeOf(kind));
      EXPECT_EQ(FolderNames(), (std::vector<std::string>{"target", "zolma.cfg"}));
    }
  }
}

}  // namespace
}  // namespace zolma
