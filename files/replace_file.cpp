// Every file the programs write is written by one procedure, whichever the
// host: the target found by the one rule, a hidden new file beside it,
// written, flushed, looked at once more and renamed over it; on any failure
// the new file goes and the old one stays whole. The backup copy and the
// sweep of what killed runs left are written here too, over the calls of
// the file-system seam.
#include "files/replace_file.hpp"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <span>
#include <stdexcept>

#include "files/dos_files.hpp"
#include "files/file_system.hpp"
#include "files/run_failure.hpp"
#include "files/temp_names.hpp"

namespace zolma {

namespace {

constexpr char kBadFileName[] = "Bad file name";
constexpr int kTempNameTries = 1000;
// A piece goes out in one write: the largest a system call takes on Linux is
// just under 2 GiB, Windows' WriteFile a 32-bit count.
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;
// Links followed before a chain of them counts as a loop, as the system does.
constexpr int kMostLinksFollowed = 40;
constexpr std::size_t kComparePiece = 64 * 1024;

bool BadName(std::string_view dosName) {
  return dosName.empty() || dosName.find('\0') != std::string_view::npos;
}

// A name that ends in a separator names a folder, never a file to write.
bool NamesAFolder(std::string_view dosName) { return dosName.ends_with('\\') || dosName.ends_with('/'); }

// The host's paths, taken apart by its separators.
class Paths {
 public:
  explicit Paths(const PathStyle& style) : style_(style) {}

  bool Ends(char c) const { return c == '/' || c == style_.separator || (style_.drives && c == ':'); }

  std::size_t LastEnd(const std::string& path) const {
    for (std::size_t i = path.size(); i > 0; --i) {
      if (Ends(path[i - 1])) return i - 1;
    }
    return std::string::npos;
  }

  // "" is the current folder.
  std::string Join(const std::string& folder, std::string_view part) const {
    if (folder.empty()) return std::string(part);
    std::string path = folder;
    if (!Ends(folder.back())) path.push_back(style_.separator);
    path.append(part);
    return path;
  }

  std::string FolderOf(const std::string& path) const {
    const std::size_t end = LastEnd(path);
    if (end == std::string::npos) return "";
    if (end == 0 || path[end] == ':') return path.substr(0, end + 1);
    return path.substr(0, end);
  }

  std::string BaseOf(const std::string& path) const {
    const std::size_t end = LastEnd(path);
    return end == std::string::npos ? path : path.substr(end + 1);
  }

  bool Absolute(const std::string& path) const {
    return (!path.empty() && Ends(path.front())) || (style_.drives && path.size() > 1 && path[1] == ':');
  }

  bool SameStart(std::string_view name, std::string_view start) const {
    if (name.size() < start.size()) return false;
    if (!style_.foldsCase) return name.starts_with(start);
    auto folded = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(start.begin(), start.end(), name.begin(),
                      [&](char a, char b) { return folded(a) == folded(b); });
  }

 private:
  PathStyle style_;
};

[[noreturn]] void Fail(const HostError& error, std::string_view place, std::string_view dosName) {
  throw RunFailure(error.DosMessage(true), std::string(place), {std::string(dosName)});
}

// A missing name whose folder is missing too is a missing path.
HostError Refined(FileSystem& files, const HostError& error, const std::string& path) {
  if (error.kind != ErrorKind::kFileNotFound) return error;
  const std::string folder = Paths(files.Style()).FolderOf(path);
  if (folder.empty()) return error;
  FileStatus status;
  if (files.StatusOfName(folder, status) || (status.kind != FileStatus::Kind::kFolder &&
                                             status.kind != FileStatus::Kind::kLink)) {
    return HostError::Kind(ErrorKind::kPathNotFound);
  }
  return error;
}

HostError WriteAll(FileSystem& files, HostHandle file, const char* data, std::size_t size) {
  while (size > 0) {
    std::size_t written = 0;
    if (HostError error = files.Write(file, data, std::min(size, kLargestWrite), written)) return error;
    if (written == 0) return HostError::Kind(ErrorKind::kDiskFull);
    data += written;
    size -= written;
  }
  return {};
}

// Reads until the buffer is full or the file ends.
HostError ReadFull(FileSystem& files, HostHandle file, char* data, std::size_t size, std::size_t& total) {
  total = 0;
  while (total < size) {
    std::size_t got = 0;
    if (HostError error = files.Read(file, data + total, size - total, got)) return error;
    if (got == 0) break;
    total += got;
  }
  return {};
}

// Where a file that is written anew goes: the name itself, or what its chain
// of links names, which is replaced in its own folder while the links stay.
struct ReplaceTarget {
  std::string path;
  bool exists = false;  // an ordinary file stands there (status is its own)
  FileStatus status;
};

// The one rule for every file the programs write: a name is replaced only
// when it is missing or is an ordinary file, directly or through links,
// followed one at a time; a dangling link gives the file it names. A folder,
// a pipe, a socket or a device is refused before anything is opened, so that
// nothing can block, and is never replaced; so is a file without any write
// bit (read-only, as on DOS).
HostError FindReplaceTarget(FileSystem& files, const std::string& host, ReplaceTarget& target) {
  const Paths paths(files.Style());
  std::string path = host;
  for (int links = 0; links <= kMostLinksFollowed; ++links) {
    FileStatus status;
    if (HostError error = files.StatusOfName(path, status)) {
      if (error.kind != ErrorKind::kFileNotFound) return error;
      target.path = path;
      target.exists = false;
      return {};
    }
    if (status.kind == FileStatus::Kind::kLink) {
      std::string named;
      if (HostError error = files.ReadLink(path, named)) {
        // Another object took the link's place since the look: look again.
        if (error.kind == ErrorKind::kChanged) continue;
        return error;
      }
      if (named.empty()) return HostError::Kind(ErrorKind::kFileNotFound);
      path = paths.Absolute(named) ? named : paths.Join(paths.FolderOf(path), named);
      continue;
    }
    if (status.kind != FileStatus::Kind::kOrdinary) return HostError::Kind(ErrorKind::kAccessError);
    if (status.readOnly) return HostError::Kind(ErrorKind::kAccessDenied);
    if (HostError error = files.CheckWritable(path)) return error;
    target.path = path;
    target.exists = true;
    target.status = status;
    return {};
  }
  return HostError::Kind(ErrorKind::kPathNotFound);
}

// The replace target of a DOS name: the name as spelled is looked at first,
// and its spelling in the folder's index only when nothing stands there.
HostError FindReplaceTargetOf(FileSystem& files, std::string_view dosName, ReplaceTarget& target) {
  const std::string given = HostPathAsGiven(dosName);
  if (HostError error = FindReplaceTarget(files, given, target)) return error;
  if (target.exists || target.path != given) return {};
  const std::string spelled = HostPath(dosName);
  return spelled == given ? HostError{} : FindReplaceTarget(files, spelled, target);
}

// A new file beside a replace target, under a hidden name that carries the
// process id (so that a leftover of a killed run can be told from one being
// written). Commit puts it in the target's place; otherwise it is removed.
// The program is not ended from outside while it stands.
class NewFileBeside {
 public:
  explicit NewFileBeside(FileSystem& files) : files_(files), held_(files.HoldEnding()), file_(files) {}
  ~NewFileBeside() {
    if (file_.valid()) file_.Close();
    if (!temp_.empty()) files_.Remove(temp_);
  }
  NewFileBeside(const NewFileBeside&) = delete;
  NewFileBeside& operator=(const NewFileBeside&) = delete;

  HostError Create(const ReplaceTarget& target) {
    const Paths paths(files_.Style());
    target_ = target.path;
    created_ = !target.exists;
    const std::string prefix = paths.Join(
        paths.FolderOf(target_), TempNameStart(paths.BaseOf(target_)) + std::to_string(files_.ProcessId()) + ".");
    for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
      const std::string temp = prefix + std::to_string(attempt) + kTempEnd;
      const HostError error = files_.CreateNew(temp, target.exists ? &target.status : nullptr, *file_.out());
      if (!error) {
        temp_ = temp;
        return {};
      }
      if (error.kind != ErrorKind::kNameTaken) return Refined(files_, error, target_);
    }
    return HostError::Kind(ErrorKind::kNameTaken);
  }

  HostHandle get() const { return file_.get(); }

  // Flushes the new file and renames it over the target, the folder's change
  // made to last. The new file is gone after a failure. When the file that
  // stands there at the last look is one of kept, nothing is renamed and
  // refused names it.
  HostError Commit(const FilesRead& kept, std::optional<std::size_t>& refused) {
    if (HostError error = files_.Flush(file_.get())) return error;
    // What stands there may have changed while the file was written: only a
    // missing name or an ordinary file that the run did not read is ever
    // renamed over. Nothing is done between this look and the rename.
    FileStatus now;
    const HostError look = files_.StatusOfName(target_, now);
    if (look ? look.kind != ErrorKind::kFileNotFound : now.kind != FileStatus::Kind::kOrdinary) {
      return HostError::Kind(ErrorKind::kAccessError);
    }
    if (!look && (refused = Among(kept, now.identity))) return HostError::Kind(ErrorKind::kAccessError);
    if (HostError error = files_.RenameOver(temp_, target_)) return error;
    temp_.clear();
    // Held open until renamed, so that no sweep takes it for a leftover; its
    // bytes were on the disk before the rename, so closing it can lose none.
    file_.Close();
    if (created_) RememberMadeFile(target_);
    return files_.FlushFolder(Paths(files_.Style()).FolderOf(target_));
  }

  // Which of kept the file is, if any.
  static std::optional<std::size_t> Among(const FilesRead& kept, const FileIdentity& identity) {
    const auto found = std::find(kept.identities.begin(), kept.identities.end(), identity);
    if (found == kept.identities.end()) return std::nullopt;
    return static_cast<std::size_t>(found - kept.identities.begin());
  }

 private:
  FileSystem& files_;
  const std::shared_ptr<void> held_;
  OpenFile file_;
  std::string target_;
  std::string temp_;
  bool created_ = false;
};

// Whether the file at path holds what the open file holds (size bytes, read
// from its start); false on any failure to tell.
bool HoldsTheSameBytes(FileSystem& files, HostHandle source, const std::string& path, std::uint64_t size) {
  OpenFile other(files);
  if (files.OpenForReading(path, *other.out())) return false;
  // A small file needs no piece larger than itself.
  const std::size_t piece = static_cast<std::size_t>(std::clamp<std::uint64_t>(size, 1, kComparePiece));
  std::string mine(piece, '\0');
  std::string theirs(piece, '\0');
  std::uint64_t left = size;
  while (left > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece));
    std::size_t gotMine = 0;
    std::size_t gotTheirs = 0;
    if (ReadFull(files, source, mine.data(), want, gotMine) || gotMine != want ||
        ReadFull(files, other.get(), theirs.data(), want, gotTheirs) || gotTheirs != want ||
        std::memcmp(mine.data(), theirs.data(), want) != 0) {
      return false;
    }
    left -= want;
  }
  char extra;
  std::size_t more = 0;
  return !ReadFull(files, other.get(), &extra, 1, more) && more == 0;
}

// Whether the file at path holds exactly the bytes given; false on any
// failure to tell.
bool HoldsTheseBytes(FileSystem& files, std::string_view bytes, const std::string& path) {
  OpenFile other(files);
  if (files.OpenForReading(path, *other.out())) return false;
  const std::size_t piece = std::clamp<std::size_t>(bytes.size(), 1, kComparePiece);
  // Read into as it stands: only what a read fills is compared.
  const std::unique_ptr<char[]> theirs = std::make_unique_for_overwrite<char[]>(piece);
  while (!bytes.empty()) {
    const std::size_t want = std::min(bytes.size(), piece);
    std::size_t got = 0;
    if (ReadFull(files, other.get(), theirs.get(), want, got) || got != want ||
        std::memcmp(bytes.data(), theirs.get(), want) != 0) {
      return false;
    }
    bytes.remove_prefix(want);
  }
  char extra;
  std::size_t more = 0;
  return !ReadFull(files, other.get(), &extra, 1, more) && more == 0;
}

// What a copy is made from: the file open for reading, or the bytes of one
// read whole; status gives its identity, size and times either way.
struct CopySource {
  FileStatus status;
  OpenFile* file = nullptr;
  const std::string* bytes = nullptr;
};

// The copy's rules whatever it is made from (CopyFileKeepingTime).
int CopyKeepingTime(FileSystem& files, const CopySource& source, std::string_view destination,
                    std::size_t bufferSize) {
  ReplaceTarget target;
  if (HostError refusal = FindReplaceTargetOf(files, destination, target)) return refusal.DosNumber();
  // Replacing the source with its own copy would leave nothing to copy from:
  // DOS refused this as a sharing violation, the source being open denying writes.
  if (target.exists && target.status.identity == source.status.identity) {
    return HostError::Kind(ErrorKind::kSharingViolation).DosNumber();
  }
  // A copy that stands there already (the same bytes and time, as after a
  // session that saved nothing) is left as it is: no new file, no flush.
  if (target.exists && target.status.size == source.status.size &&
      target.status.modified == source.status.modified) {
    if (source.bytes != nullptr) {
      if (HoldsTheseBytes(files, *source.bytes, target.path)) return 0;
    } else {
      if (HoldsTheSameBytes(files, source.file->get(), target.path, source.status.size)) return 0;
      if (HostError error = files.Rewind(source.file->get())) return error.DosNumber();
    }
  }
  // The copy is made beside the old backup and takes its place only when
  // whole, so that a copy that fails or is cut short leaves the old one.
  NewFileBeside output(files);
  if (HostError error = output.Create(target)) return error.DosNumber();

  if (source.bytes != nullptr) {
    // Written in the pieces a copy through the buffer writes.
    std::string_view bytes = *source.bytes;
    while (!bytes.empty()) {
      const std::size_t piece = std::min(bytes.size(), bufferSize);
      if (HostError error = WriteAll(files, output.get(), bytes.data(), piece)) return error.DosNumber();
      bytes.remove_prefix(piece);
    }
  } else {
    std::string buffer(bufferSize, '\0');
    for (;;) {
      std::size_t got = 0;
      if (HostError error = ReadFull(files, source.file->get(), buffer.data(), buffer.size(), got)) {
        return error.DosNumber();
      }
      if (got == 0) break;
      if (HostError error = WriteAll(files, output.get(), buffer.data(), got)) return error.DosNumber();
      if (got < bufferSize) break;
    }
    source.file->Close();
  }
  if (HostError error = files.SetTimes(output.get(), source.status)) return error.DosNumber();
  // Nor when the source is renamed into the backup's place meanwhile.
  std::optional<std::size_t> refused;
  if (HostError error = output.Commit(FilesRead{{source.status.identity}, {}}, refused)) {
    return refused ? HostError::Kind(ErrorKind::kSharingViolation).DosNumber() : error.DosNumber();
  }
  return 0;
}

// The sink of a replace: the new file made when the first piece comes (or at
// the end, for a file of less than a piece), each piece written to it at
// once. After a failure (or with no target) the pieces go nowhere, and the
// failure waits for the end of the bytes.
class NewFileSink final : public FileSink {
 public:
  // target: where the file goes, or none. givesWay: an end from outside that
  // waits is let through at a piece.
  NewFileSink(FileSystem& files, const ReplaceTarget* target, std::size_t pieceSize, bool givesWay)
      : FileSink(pieceSize), files_(files), target_(target), givesWay_(givesWay) {}

  // Whatever is still gathered, written; the first call that failed.
  HostError Finish() {
    givesWay_ = false;
    HandRest();
    if (!started_) Start();
    return error_;
  }

  // The new file, once Finish has made it whole.
  NewFileBeside& file() { return *file_; }

  // The new file removed, and an end from outside let through.
  void GiveWay() {
    file_.reset();
    // Where the host ends the program on another thread, this waits for it.
    const std::shared_ptr<void> held = files_.HoldEnding();
  }

 private:
  void Start() {
    started_ = true;
    if (target_ == nullptr) return;
    file_.emplace(files_);
    if (HostError error = file_->Create(*target_)) {
      file_.reset();
      error_ = error;
    }
  }

  void Hand(std::string_view piece) override {
    if (!started_) Start();
    if (!file_) return;
    if (givesWay_ && files_.EndingWaits()) throw EndedFromOutside();
    if (error_) return;
    error_ = WriteAll(files_, file_->get(), piece.data(), piece.size());
  }

  FileSystem& files_;
  const ReplaceTarget* target_;
  bool givesWay_;
  bool started_ = false;
  std::optional<NewFileBeside> file_;
  HostError error_;
};

}  // namespace

void FileSink::WriteOver(std::string_view bytes) {
  if (used_ > 0) {
    const std::size_t fill = pieceSize_ - used_;
    std::memcpy(buffer_.get() + used_, bytes.data(), fill);
    bytes.remove_prefix(fill);
    used_ = 0;
    Hand(std::string_view(buffer_.get(), pieceSize_));
  }
  if (bytes.size() >= pieceSize_) {
    Hand(bytes);
    return;
  }
  if (buffer_ == nullptr) buffer_ = std::make_unique_for_overwrite<char[]>(pieceSize_);
  std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  used_ = bytes.size();
}

char* FileSink::RoomOver(std::size_t size) {
  if (size > pieceSize_) throw std::length_error("FileSink::Room");
  HandRest();
  if (buffer_ == nullptr) buffer_ = std::make_unique_for_overwrite<char[]>(pieceSize_);
  return buffer_.get();
}

void FileSink::HandRest() {
  if (used_ == 0) return;
  const std::size_t size = used_;
  used_ = 0;
  Hand(std::string_view(buffer_.get(), size));
}

namespace {

// givesWay: the bytes take long to make, and an end from outside does not
// wait for them; bytes given at once are written whatever comes.
void Replace(std::string_view dosName, std::string_view place, const FilesRead& kept,
             const std::function<void(FileSink&)>& produce, std::size_t pieceSize, bool givesWay) {
  FileSystem& files = CurrentFileSystem();
  // What went wrong before the bytes were made, kept for their end: a run
  // reports its reads' failures, and shows all it shows, before the write's.
  std::exception_ptr targetFailure;
  ReplaceTarget target;
  try {
    if (BadName(dosName)) throw RunFailure(kBadFileName, std::string(place), {std::string(dosName)});
    if (NamesAFolder(dosName)) Fail(HostError::Kind(ErrorKind::kPathNotFound), place, dosName);
    if (HostError refusal = FindReplaceTargetOf(files, dosName, target)) Fail(refusal, place, dosName);
  } catch (const RunFailure&) {
    targetFailure = std::current_exception();
  }
  NewFileSink sink(files, targetFailure ? nullptr : &target, pieceSize, givesWay);
  try {
    produce(sink);
  } catch (const EndedFromOutside&) {
    sink.GiveWay();
    throw;
  }
  if (targetFailure) std::rethrow_exception(targetFailure);

  std::optional<std::size_t> refused;
  auto refuse = [&] {
    throw RunFailure(HostError::Kind(ErrorKind::kAccessError).DosMessage(true),
                     std::string(place) + " (a file this run reads)",
                     {std::string(dosName), kept.nameOf ? kept.nameOf(*refused) : std::string()});
  };
  // Refused at once when it is plain already; the look that counts is the last.
  if (target.exists && (refused = NewFileBeside::Among(kept, target.status.identity))) refuse();
  if (HostError error = sink.Finish()) Fail(error, place, dosName);
  if (HostError error = sink.file().Commit(kept, refused)) {
    if (refused) refuse();
    Fail(error, place, dosName);
  }
}

}  // namespace

void ReplaceFileWith(std::string_view dosName, std::string_view place, const FilesRead& kept,
                     const std::function<void(FileSink&)>& produce, std::size_t pieceSize) {
  Replace(dosName, place, kept, produce, pieceSize, true);
}

void ReplaceFile(std::string_view dosName, std::string_view bytes, std::string_view place,
                 const FilesRead& kept) {
  Replace(dosName, place, kept, [bytes](FileSink& sink) { sink.Write(bytes); }, kReplacePieceSize, false);
}

std::optional<FileIdentity> ReplaceTargetIdentity(std::string_view dosName) {
  if (BadName(dosName) || NamesAFolder(dosName)) return std::nullopt;
  ReplaceTarget target;
  if (FindReplaceTargetOf(CurrentFileSystem(), dosName, target) || !target.exists) return std::nullopt;
  return target.status.identity;
}

int CopyFileKeepingTime(std::string_view source, std::string_view destination, std::size_t bufferSize) {
  if (BadName(source) || BadName(destination)) return 2;
  if (NamesAFolder(destination)) return HostError::Kind(ErrorKind::kPathNotFound).DosNumber();
  FileSystem& files = CurrentFileSystem();
  const std::string from = HostPath(source);
  OpenFile input(files);
  if (HostError error = files.OpenForReading(from, *input.out())) return Refined(files, error, from).DosNumber();
  CopySource copied;
  copied.file = &input;
  if (HostError error = files.StatusOfOpen(input.get(), copied.status)) return error.DosNumber();
  if (copied.status.kind != FileStatus::Kind::kOrdinary) return HostError::Kind(ErrorKind::kAccessError).DosNumber();
  return CopyKeepingTime(files, copied, destination, bufferSize);
}

int CopyContentsKeepingTime(const FileContents& source, std::string_view destination, std::size_t bufferSize) {
  if (BadName(destination)) return 2;
  if (NamesAFolder(destination)) return HostError::Kind(ErrorKind::kPathNotFound).DosNumber();
  CopySource copied;
  copied.bytes = &source.bytes;
  copied.status.kind = FileStatus::Kind::kOrdinary;
  copied.status.identity = source.identity;
  copied.status.size = source.bytes.size();
  copied.status.accessed = source.hostAccessed;
  copied.status.modified = source.hostModified;
  return CopyKeepingTime(CurrentFileSystem(), copied, destination, bufferSize == 0 ? 1 : bufferSize);
}

void RemoveLeftoverTemporaries(std::string_view dosName) { RemoveLeftoverTemporaries({&dosName, 1}); }

void RemoveLeftoverTemporaries(std::span<const std::string_view> dosNames) {
  FileSystem& files = CurrentFileSystem();
  const Paths paths(files.Style());
  // Where each name's new files stand, and how their names begin.
  struct Swept {
    std::string folder;
    std::string start;
  };
  std::vector<Swept> swept;
  for (std::string_view dosName : dosNames) {
    if (BadName(dosName) || NamesAFolder(dosName)) continue;
    ReplaceTarget target;
    if (FindReplaceTargetOf(files, dosName, target)) continue;
    swept.push_back({paths.FolderOf(target.path), TempNameStart(paths.BaseOf(target.path))});
  }
  std::vector<bool> done(swept.size(), false);
  for (std::size_t first = 0; first < swept.size(); ++first) {
    if (done[first]) continue;
    // One listing serves every name of the folder: it is asked for what all
    // their new files' names begin with.
    const std::string& folder = swept[first].folder;
    std::vector<std::size_t> group;
    std::string start = swept[first].start;
    for (std::size_t i = first; i < swept.size(); ++i) {
      if (done[i] || swept[i].folder != folder) continue;
      done[i] = true;
      group.push_back(i);
      std::size_t same = 0;
      while (same < start.size() && same < swept[i].start.size() &&
             paths.SameStart(std::string_view(swept[i].start).substr(same, 1), std::string_view(start).substr(same, 1))) {
        ++same;
      }
      start.resize(same);
    }
    std::vector<std::string> names;
    if (files.ListFolder(folder, start, names)) continue;
    const unsigned long ours = files.ProcessId();
    std::vector<std::string> left;
    left.reserve(names.size());
    for (std::string& name : names) {
      bool removed = false;
      for (std::size_t i : group) {
        const std::string& itsStart = swept[i].start;
        if (!paths.SameStart(name, itsStart)) continue;
        const unsigned long processId = TempProcessId(std::string_view(name).substr(itsStart.size()));
        // A run that writes it holds it, whatever process namespace it runs in,
        // and a run of an older build that takes no hold carries the id of a
        // process here: either one is still writing it.
        if (processId == 0 || processId == ours || files.ProcessRuns(processId)) continue;
        const std::string path = paths.Join(folder, name);
        OpenFile leftover(files, files.OpenIfUnheld(path));
        if (leftover.valid() && !files.RemoveHeld(leftover.get(), path)) {
          removed = true;
          break;
        }
      }
      if (!removed) left.push_back(std::move(name));
    }
    // What the folder holds after the sweep: the look-ups of names need not
    // read it again.
    RememberFolderListing(folder, left);
  }
}

}  // namespace zolma
