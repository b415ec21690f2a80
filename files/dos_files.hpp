// DOS-style file services on the host. The only module that calls the file
// system: its host half stands in host/posix/ and host/windows/ (the build
// takes one), its host-free half in files/: the text of files, the replace,
// the backup copy and the sweep of leftovers (over the calls of
// files/file_system.hpp), and the DOS messages. Names are DOS names: bare, relative to the current
// folder, with "\" (or "/") between folders; every part is matched without
// regard to case. A failed call throws RunFailure with the DOS message for
// the host's error code (an errno, or a Windows error code).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolma {

// The host path of a DOS name: each part that matches an entry of its folder
// (an exact match first, else the first match without regard to case) takes
// that entry's spelling; parts that match nothing keep the spelling given.
// Each folder is read at most once per run for these look-ups. A name that
// begins with "\" or "/" is absolute; "." and ".." mean what they mean.
std::string HostPath(std::string_view dosName);

// The host path of the name with every part spelled as given: HostPath's
// answer whenever something stands under it so spelled. A call that finds
// out itself whether the name stands there tries it first, and HostPath only
// when nothing does.
std::string HostPathAsGiven(std::string_view dosName);

// Whether anything (a file, a folder) stands under the name.
bool NameExists(std::string_view dosName);

// The host path of an ordinary file under the name (a link to one counts),
// or empty when there is none (a folder of that name is not found).
std::string FindOrdinaryFile(std::string_view dosName);

// Forgets what was learnt of folders (their contents changed under us).
void ForgetFolderIndex();

// Tells the look-ups of names that a file was made under the host path.
void RememberMadeFile(const std::string& hostPath);
// Tells them every name that a listing of the host folder (FileSystem::
// ListFolder) found just now, so that they need not read the folder again
// this run ("" is the current folder). A host whose look-ups read folders
// lists every name there.
void RememberFolderListing(const std::string& hostFolder, const std::vector<std::string>& names);

// The DOS message for a host error code ("File not found", "Disk full", ...).
// creating: the call created a file (EACCES then means "Path/File access error").
// A folder opened as a file, and what DOS had no word for, is
// "Path/File access error".
std::string DosMessage(int error, bool creating);

// What reading beyond the last item of a file reports.
inline constexpr std::string_view kInputPastEnd = "Input past end of file";

// The DOS error number for a host error code (2 file not found, 3 path not found,
// 4 too many open files, 5 access denied, 19 write-protected disk, 21 drive
// not ready, 31 general failure, 39 disk full).
int DosErrorNumber(int error);

// The DOS message for a DOS error number of a call that wrote a file (5 is
// "Path/File access error", 39 "Disk full"), as a report shows it.
std::string DosMessageOfNumber(int dosErrorNumber);

// Whether the name is an ordinary file that can be opened for reading now.
// Never throws, never waits.
bool CanOpenForReading(std::string_view dosName);

// Copies source to destination byte for byte through a buffer of bufferSize
// bytes and gives the copy the source's modification time. The copy is made
// as ReplaceFile makes a file: beside the destination, and put in its place
// only when whole, so that a copy that fails leaves the old destination as it
// was; a destination that is not an ordinary file is refused (5). Never
// throws: 0 when done, otherwise the DOS error number of the call that failed.
int CopyFileKeepingTime(std::string_view source, std::string_view destination, std::size_t bufferSize);

// A time as the host keeps it, compared and copied, never read.
struct HostTime {
  std::int64_t seconds = 0;
  std::int64_t fraction = 0;
  bool operator==(const HostTime&) const = default;
};

// Which file a name stands for on its disk, whatever the spelling or links.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

class InputFile;

// A folder that a run opens many files in, held open while the object lives
// (the run's, never longer): its files are opened relative to it, not by
// their whole path, and it can be listed.
class FolderFiles {
 public:
  // hostFolder is a HostPath; "" is the current folder.
  explicit FolderFiles(const std::string& hostFolder);
  ~FolderFiles();
  FolderFiles(const FolderFiles&) = delete;
  FolderFiles& operator=(const FolderFiles&) = delete;

  // Whether a folder stands there; when not, no file in it is found, and
  // nothing is asked of the disk for one.
  bool Found() const { return found_; }
  const std::string& hostFolder() const { return hostFolder_; }

  // Calls each with the name of every entry of the folder ("." and ".."
  // left out; on a host whose names are wide text, the names with characters
  // beyond ASCII too); false when the folder cannot be listed.
  bool ListNames(const std::function<void(std::string_view)>& each) const;

  // The size the host gives the folder itself (on Linux file systems about
  // 16 to 32 bytes an entry); 0 where it gives none.
  std::uint64_t ByteSize() const;

  // The spelling of the name that the folder's index takes (the first in byte
  // order of those that match without regard to case), or "" when none does.
  std::string IndexedSpelling(std::string_view name) const;

 private:
  friend class InputFile;
  std::string hostFolder_;
  int descriptor_ = -1;
  bool found_ = false;
};

// Whether two names that differ only in the case of their letters are two
// files on this host (a DOS name then has many spellings to look for).
bool HostNamesHaveCase();

// A text file opened for reading, byte by byte through a buffer. Opening takes
// no lock and denies nothing to others. A byte 26 ends the file. Its failures
// name the file as the program gave it.
class InputFile {
 public:
  InputFile(std::string_view dosName, std::string_view place);
  // An object with no file open yet, for a run that reads many files one
  // after the other (OpenIn): each takes the same object and its buffer.
  explicit InputFile(std::string_view place);
  ~InputFile();

  // The ordinary file called name (one part, a DOS name) in hostFolder (a
  // HostPath; "" is the current folder), opened: for a run that opens many
  // files of one folder, which is then resolved once. The exact spelling is
  // tried first, then the upper-case one (of all spellings that match without
  // regard to case it is the first in byte order), then the folder's index.
  // Null when there is no ordinary file of that name (a folder of that name
  // is not found); throws RunFailure when there is one that cannot be opened.
  // shownName is the file's name as the program uses it ("PPE\002.lst"),
  // for the failure reports.
  //
  // A board spells all its usage files one way: with a hint, the spelling
  // that found the file before (its letters' case) is tried first, and the
  // hint learns the spelling that finds this one.
  struct SpellingHint {
    unsigned smallLetters = 0;  // bit i from the top: the i-th letter small
    std::size_t letters = 0;    // letters of the name it was learnt on; 0: none
  };
  static std::unique_ptr<InputFile> OpenOrdinaryIn(const std::string& hostFolder, std::string_view name,
                                                   std::string_view place, std::string_view shownName,
                                                   SpellingHint* hint = nullptr);
  // The same in a folder held open. A name of up to kMostLettersTried letters
  // has few spellings: spellings, when given, holds a bit for each that is
  // known to stand in the folder (bit k for the spelling of smallLetters k;
  // from a listing of it), and only those are tried.
  static constexpr std::size_t kMostLettersTried = 3;
  static constexpr unsigned kEverySpelling = ~0u;
  static std::unique_ptr<InputFile> OpenOrdinaryIn(const FolderFiles& folder, std::string_view name,
                                                   std::string_view place, std::string_view shownName,
                                                   SpellingHint* hint = nullptr,
                                                   unsigned spellings = kEverySpelling);
  // The ordinary file of exactly that spelling in the folder (on a host
  // without case in names, of any spelling): null when nothing stands there
  // or what stands there is no ordinary file; throws RunFailure when an
  // ordinary file there cannot be opened.
  static std::unique_ptr<InputFile> OpenExactlyIn(const FolderFiles& folder, std::string_view spelling,
                                                  std::string_view place, std::string_view shownName);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // OpenOrdinaryIn and OpenExactlyIn into this object: the file it held is
  // closed first, and its buffer is kept for the next. False when no file
  // was found, and none is then open.
  bool OpenIn(const FolderFiles& folder, std::string_view name, std::string_view shownName,
              SpellingHint* hint = nullptr, unsigned spellings = kEverySpelling);
  bool OpenExactly(const FolderFiles& folder, std::string_view spelling, std::string_view shownName);

  // The file that was opened.
  const FileIdentity& Identity() const { return identity_; }

  // The next byte (0 to 255), or -1 at the end of the file.
  int Next();
  // The next bytes, as many as are read already (up to the end of the file),
  // taken at once; empty at the end of the file.
  std::string_view NextBytes();
  // The next line without its end (CR LF, a lone LF or a lone CR), or false
  // at the end of the file. A last line without its end still counts.
  bool NextLine(std::string& line);
  // The name its failures report.
  const std::string& name() const { return name_; }
  // Whether a byte 26 ended the reading (the bytes after it, if any, unread).
  bool EndedAtMark() const { return atEndMark_; }

 private:
  // The host's calls: open one spelling as the descriptor of an ordinary
  // file (false when none stands there), close it, and read what comes next
  // into the bytes given (0 at the end of the file; a failure throws).
  bool OpenDescriptor(const FolderFiles& folder, std::string_view spelling);
  void Close();
  std::size_t ReadSome(char* into, std::size_t count);

  void Fill();
  void Unread() { --position_; }
  // Forgets what the last file left in the buffer, which stays.
  void Restart();
  std::string_view Buffered() const { return {buffer_.get(), size_}; }

  int descriptor_ = -1;
  std::string place_;
  std::string name_;
  FileIdentity identity_;
  // Read into as it stands, never cleared first: a run that reads thousands
  // of small files pays for their bytes alone.
  std::unique_ptr<char[]> buffer_;
  std::size_t room_ = 0;
  std::size_t size_ = 0;
  std::size_t mark_ = 0;  // where the first byte 26 of the read stands; size_ when none
  std::size_t position_ = 0;
  bool filled_ = false;  // a read was made since the file was opened
  bool ended_ = false;
  bool atEndMark_ = false;
};

// Every line of a text file.
std::vector<std::string> ReadTextLines(std::string_view dosName, std::string_view place);

// The lines of a text file's bytes held in memory, as InputFile reads them:
// text is cut at its first byte 26, then each call takes the next line from
// its front (false when none is left).
std::string_view TextBeforeEndMark(std::string_view bytes);
bool NextTextLine(std::string_view& text, std::string_view& line);

// Lines joined with CR LF after each; a byte 26 is never written.
std::string TextFileBytes(const std::vector<std::string>& lines);

// Writes a file anew that may replace another: a new file in the same folder,
// flushed to disk and renamed over the old one, so that a failure at any point
// leaves the old file whole and no stray file behind. The new file keeps the
// old one's permission bits and its name as spelled on disk. A name is
// replaced only when it is missing or is an ordinary file, directly or through
// symbolic links: a link is followed and what it names is replaced in its own
// folder (the link stays a link; a dangling one gives the file it names).
// Anything else there (a folder, a pipe, a socket, a device) is refused with
// "Path/File access error" before anything is opened, so nothing can block.
// A file without any write bit is read-only, as on DOS, and is not replaced.
//
// A name that ends in "\" or "/" names a folder and is refused with "Path
// not found". The files a run read are never replaced: when the file that
// would be renamed over, as the replace finds it at its last look just
// before the rename, is one of kept, the replace refuses with
// "Path/File access error" at "<place> (a file this run reads)", naming the
// name and that file.
struct FilesRead {
  std::vector<FileIdentity> identities;
  // The name of the i-th as the program used it, made only for the report.
  std::function<std::string(std::size_t)> nameOf;
};
void ReplaceFile(std::string_view dosName, std::string_view bytes, std::string_view place,
                 const FilesRead& kept = {});

// The ordinary file that ReplaceFile of the name would replace (through its
// links), or none when the name is missing, dangling or would be refused.
std::optional<FileIdentity> ReplaceTargetIdentity(std::string_view dosName);

// Removes the hidden new files that writing the name (ReplaceFile, CopyFile)
// left beside what it names when the process writing them was killed: those
// ordinary files of that name's form that no process holds (a writer holds
// its new file from creation to rename, whatever its process namespace).
// One whose process runs here is left alone too, and so is a link or a
// folder of such a name. Never throws.
void RemoveLeftoverTemporaries(std::string_view dosName);
// The same for each of the names; the folder of several is listed once.
void RemoveLeftoverTemporaries(std::span<const std::string_view> dosNames);

// Why a folder cannot be searched for files: "" when it can, else "not
// found", "is not a folder" or "cannot be searched".
std::string FolderProblem(std::string_view dosFolder);

// Test seam: how many folders have been read for name look-ups in this run.
int FolderScansForTests();

// A file as it stood when it was read whole: which file it is, its size and
// last change, and every byte (a byte 26 and what follows it included).
struct FileContents {
  FileIdentity identity;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // the host's time of the last write: its seconds, then their fraction
  // The times as the host gives them, for a copy that keeps them.
  HostTime hostAccessed;
  HostTime hostModified;
  std::string bytes;
};

// CopyFileKeepingTime from the bytes of a file read whole: the copy is
// compared with and made from them, not from the file read again, and takes
// the times it had when read. A destination that is that very file is
// refused as CopyFileKeepingTime refuses it; so is every other case it refuses.
int CopyContentsKeepingTime(const FileContents& source, std::string_view destination, std::size_t bufferSize);

// The ordinary file under the name (a link is followed), read whole through
// one open; none when there is no ordinary file there or it cannot be read.
// Never throws, never waits on a pipe.
std::optional<FileContents> ReadWholeFile(std::string_view dosName);

}  // namespace zolma
