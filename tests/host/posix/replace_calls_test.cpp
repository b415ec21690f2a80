// The system calls of a replace, in the order the file layer makes them. This
// test program puts its own open, write, fsync and rename in front of the C
// library's: each one is recorded while a test listens and then passed on,
// and exclusive creations can be refused as though the name were taken.

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdarg>
#include <map>
#include <string>
#include <vector>

#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "support/temp_folder.hpp"

namespace {

// The functions below with the names of system calls are found before the C library's, so the file
// layer's calls pass through them and on to the real ones. They share one global listener, which
// records calls only while a test has it listening. Opening a file notes its name under its
// descriptor, so that later writes, syncs and closes, which carry only a number, can be told apart
// by file. The tests run one replace at a time and then compare positions in the recorded list,
// where the order of entries is the order of the calls.
struct Call {
  std::string what;  // "create", "open", "write", "sync", "close" or "rename"
  std::string name;  // the name the descriptor was opened under; for a rename, its new name
  std::string from;  // for a rename, the old name
};

// Calls and refused names pile up until they are cleared, so a test that replaces twice must empty
// the calls in between.
struct Listener {
  bool listening = false;
  int creationsToRefuse = 0;   // exclusive creations refused with EEXIST, none made
  std::vector<std::string> refused;
  std::vector<Call> calls;
  std::map<int, std::string> names;  // descriptors opened while listening
};
Listener gListener;

template <typename Function>
Function Real(const char* name) {
  // RTLD_NEXT looks past this program to the next definition of the name. Calling the function by
  // its plain name would land in the replacement again and never return.
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

std::string BaseName(const char* path) {
  // Paths are cut to their last part so that full and relative ones compare alike: /a/b/zolma.cfg
  // becomes zolma.cfg.
  const std::string text = path;
  const std::size_t slash = text.rfind('/');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

void Record(const char* what, int descriptor) {
  if (!gListener.listening) return;
  const auto named = gListener.names.find(descriptor);
  // A descriptor that was not opened while listening, such as standard output, has no name here
  // and leaves no record.
  if (named != gListener.names.end()) gListener.calls.push_back({what, named->second, ""});
}

int Opened(int folder, const char* path, int flags, mode_t mode) {
  // Both flags must be set. O_CREAT alone also opens a file that already exists, so it does not
  // claim a new name.
  const bool exclusive = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
  if (gListener.listening && exclusive && gListener.creationsToRefuse > 0) {
    --gListener.creationsToRefuse;
    gListener.refused.push_back(BaseName(path));
    // Set last, after the name has been stored, so that nothing in between can overwrite it before
    // the caller reads it. The real call is never reached, so no file appears.
    errno = EEXIST;
    return -1;
  }
  using OpenAt = int (*)(int, const char*, int, ...);
  static const OpenAt realOpenAt = Real<OpenAt>("openat");
  const int descriptor = realOpenAt(folder, path, flags, mode);
  // An open that fails gives no descriptor and is not recorded.
  if (gListener.listening && descriptor >= 0) {
    gListener.names[descriptor] = BaseName(path);
    gListener.calls.push_back({exclusive ? "create" : "open", BaseName(path), ""});
  }
  return descriptor;
}

mode_t ModeArgument(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  // With AT_FDCWD a relative path starts from the current folder, just as with the library's open,
  // so both entry points can share one routine.
  return Opened(AT_FDCWD, path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return Opened(folder, path, flags, mode);
}

ssize_t write(int descriptor, const void* data, size_t size) {
  // Recorded before the real call, so a write that fails or comes up short is listed too.
  Record("write", descriptor);
  static const auto realWrite = Real<ssize_t (*)(int, const void*, size_t)>("write");
  return realWrite(descriptor, data, size);
}

int fsync(int descriptor) {
  Record("sync", descriptor);
  static const auto realFsync = Real<int (*)(int)>("fsync");
  return realFsync(descriptor);
}

int fdatasync(int descriptor) {
  // Recorded under the same word as fsync, so the tests accept either way of getting the data to
  // the disk.
  Record("sync", descriptor);
  static const auto realFdatasync = Real<int (*)(int)>("fdatasync");
  return realFdatasync(descriptor);
}

int close(int descriptor) {
  Record("close", descriptor);
  // The system may give this number to the next file opened. Forgetting it here, even when nobody
  // is listening, keeps later calls from being booked under the old name.
  gListener.names.erase(descriptor);
  static const auto realClose = Real<int (*)(int)>("close");
  return realClose(descriptor);
}

int rename(const char* from, const char* to) noexcept {
  // The new name is the one searched for, and the old one is kept beside it because that is how a
  // test learns the temporary file's name. The two variants below record the same entry, so it
  // doesn't matter which one the file layer uses.
  if (gListener.listening) gListener.calls.push_back({"rename", BaseName(to), BaseName(from)});
  static const auto realRename = Real<int (*)(const char*, const char*)>("rename");
  return realRename(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
  if (gListener.listening) gListener.calls.push_back({"rename", BaseName(to), BaseName(from)});
  static const auto realRenameAt = Real<int (*)(int, const char*, int, const char*)>("renameat");
  return realRenameAt(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept {
  if (gListener.listening) gListener.calls.push_back({"rename", BaseName(to), BaseName(from)});
  static const auto realRenameAt2 =
      Real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  return realRenameAt2(fromFolder, from, toFolder, to, flags);
}

}  // extern "C"

namespace zolma {
namespace {

// Listens to the calls of one replace.
class ReplaceCalls : public ::testing::Test {
 protected:
  // Leftover calls and refusals would otherwise carry over into the next test, since the listener
  // is global.
  void TearDown() override { gListener = Listener{}; }

  // Replaces the file as the programs do and gives the failure's message, or "".
  std::string Replace(const std::string& name, const std::string& bytes) {
    // Listening starts only here, so the files that a test prepares beforehand leave no entries
    // and use up no refusals.
    gListener.listening = true;
    std::string message;
    try {
      ReplaceFile(name, bytes, "test");
    } catch (const RunFailure& failure) {
      message = failure.message();
    }
    // Reached after success and after a RunFailure alike, so the reading and checking that follow
    // stay out of the list.
    gListener.listening = false;
    return message;
  }

  // The position of the first call that matches from the position on, or -1.
  static int Find(const std::vector<Call>& calls, const std::string& what, const std::string& name,
                  int from = 0) {
    // Both the kind of call and the file must match. Passing the last hit plus one as the start
    // walks through all the matches.
    for (int at = from; at < static_cast<int>(calls.size()); ++at) {
      if (calls[at].what == what && calls[at].name == name) return at;
    }
    return -1;
  }

  static std::string Trace(const std::vector<Call>& calls) {
    std::string trace;
    for (const Call& call : calls) {
      // One call to a line, and a rename shows both names, as in "rename old -> new". The text is
      // used only to explain a failed check.
      trace += call.what + " " + (call.from.empty() ? "" : call.from + " -> ") + call.name + "\n";
    }
    return trace;
  }

  TempFolder folder;
};

TEST_F(ReplaceCalls, TheNewFileIsOnTheDiskBeforeItTakesTheName) {
  struct Case {
    const char* what;
    bool oldFile;
  };
  const Case cases[] = {{"over an old file", true}, {"a new name", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.oldFile) WriteFileBytes("zolma.cfg", "old\r\n");
    const std::string bytes(3 * 4096 + 17, 'x');  // written in more than one piece
    ASSERT_EQ(Replace("zolma.cfg", bytes), "");
    EXPECT_EQ(ReadFileBytes("zolma.cfg"), bytes);
    const std::vector<Call>& calls = gListener.calls;
    const int renamed = Find(calls, "rename", "zolma.cfg");
    ASSERT_GE(renamed, 0) << Trace(calls);
    // The temporary name is not known beforehand, so it is read from the rename. The assertion
    // above keeps a missing rename, -1, from being used as an index.
    const std::string temporary = calls[renamed].from;
    int lastWrite = -1;
    for (int at = Find(calls, "write", temporary); at >= 0; at = Find(calls, "write", temporary, at + 1)) {
      lastWrite = at;
    }
    ASSERT_GE(lastWrite, 0) << Trace(calls);
    // The search starts at the last write because an earlier sync says nothing about data written
    // after it. With create, write, sync, close and rename at 0 to 4, the last write is 1, the
    // sync 2 and the rename 4, which passes.
    const int synced = Find(calls, "sync", temporary, lastWrite);
    // Needed beside the comparison below, which a missing sync, -1, would satisfy.
    EXPECT_GE(synced, 0) << "the new file never synced after its last write\n" << Trace(calls);
    EXPECT_LT(synced, renamed) << "the new file renamed before it was synced\n" << Trace(calls);
    // The second case needs the name to be free, and the list must be empty or its search would
    // find the first case's rename.
    std::remove("zolma.cfg");
    gListener.calls.clear();
  }
}

TEST_F(ReplaceCalls, ATakenTemporaryNameIsPassedOver) {
  WriteFileBytes("zolma.cfg", "old\r\n");
  // The first three exclusive creations are refused and the fourth goes through.
  gListener.creationsToRefuse = 3;
  ASSERT_EQ(Replace("zolma.cfg", "new\r\n"), "");
  ASSERT_EQ(gListener.refused.size(), 3u) << "the replace made no exclusive creation\n"
                                          << Trace(gListener.calls);
  std::string created;
  for (const Call& call : gListener.calls) {
    // Only the first successful creation counts. Refused ones are kept in their own list and never
    // appear among the calls.
    if (call.what == "create" && created.empty()) created = call.name;
  }
  ASSERT_FALSE(created.empty()) << Trace(gListener.calls);
  for (const std::string& name : gListener.refused) EXPECT_NE(name, created) << "a taken name tried again";
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), "new\r\n");
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.cfg"}));
}

TEST_F(ReplaceCalls, WhenEveryTemporaryNameIsTakenTheOldFileStays) {
  WriteFileBytes("zolma.cfg", "old\r\n");
  // About a thousand million refusals, so in practice none gets through and the replace has to
  // give up by itself.
  gListener.creationsToRefuse = 1 << 30;
  EXPECT_EQ(Replace("zolma.cfg", "new\r\n"), "Path/File access error");
  EXPECT_GE(gListener.refused.size(), 2u) << "given up at the first taken name";
  EXPECT_EQ(ReadFileBytes("zolma.cfg"), "old\r\n");
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"zolma.cfg"}));
}

}  // namespace
}  // namespace zolma
