// The board's per-door usage files: their names, and the first text item of
// one, whose characters 1 to 8 are the date the door was last used and whose
// rest is the number of times it was opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/dos_files.hpp"

namespace zolma {

// The most of an item that is kept. The board writes items of a few dozen
// characters; a damaged file (a sparse one reads as a run of NUL bytes) can
// hold one of any size, which must not fill memory nor be read to its end.
// An item that reaches this length ends there.
inline constexpr std::size_t kUsageItemLimit = std::size_t{1} << 20;

// The item rule, fed one byte at a time so that a file is never held whole:
// leading blanks and tabs skipped; a quoted item runs to the next quote, over
// line ends and commas; any other item runs to a comma, a line end (CR, or a
// lone LF) or the end of the file, its trailing blanks removed.
class UsageItemScanner {
 public:
  // Takes the next byte of the file; true once the item is complete, when the
  // rest of the file no longer matters.
  bool Feed(unsigned char byte);
  // The same for the next bytes of the file, a run of the item's characters
  // taken at once: true once the item is complete (the rest does not matter).
  bool Feed(std::string_view bytes);
  // The end of the file: whether an item was found, false when nothing but
  // blanks came before it.
  bool End() const { return state_ != State::kLeading || sawOther_; }
  const std::string& item() const { return item_; }
  std::string TakeItem() { return std::move(item_); }

 private:
  enum class State { kLeading, kQuoted, kPlain, kDone };
  // The whole item when it ends inside these first bytes of the file.
  bool WholeItemIn(std::string_view bytes);
  // Adds count characters c, as many as the limit leaves room for.
  void Keep(std::size_t count, char c);
  // Adds the characters, as many as the limit leaves room for.
  void KeepRun(std::string_view run);
  State state_ = State::kLeading;
  bool sawOther_ = false;
  // Blanks of a plain item are kept back until something follows them, so
  // that trailing blanks, however many, are never stored.
  std::size_t heldBlanks_ = 0;
  std::string item_;
};

// Characters 1 to 8 of a usage item, fewer when it is shorter.
std::string_view UsageDate(std::string_view item);

// The number a usage item holds from its ninth character on, 0 when none,
// as a single held at the largest single of its sign (never an infinity).
float UsageCount(std::string_view item);

// The usage file of a door: statsDir, the number with leading zeros to three
// digits (all its digits above 999), ".lst".
std::string StatsFileName(std::string_view statsDir, int doorNumber);
// The same into name, whose room is kept: a run names every door's file.
void SetStatsFileName(std::string& name, std::string_view statsDir, int doorNumber);

// The door whose usage file a folder entry is in some spelling (the name
// StatsFileName gives without regard to case), with smallLetters learning
// which letters of "lst" are small (bit 2 the l, bit 1 the s, bit 0 the t);
// 0 when the entry is no door's usage file.
int UsageFileDoor(std::string_view entryName, unsigned& smallLetters);

// Whether listing a folder once costs less than the failed opens still to
// come, judged after failedOpens failed opens for the first doorsDone of
// doorCount doors: the rate so far foretells the rest. folderEntries is what
// the folder is thought to hold. The listing is not taken before the failed
// opens have cost an eighth of it, so that one door without a file on a
// board where the others all have one never lists a large folder.
bool ListingPaysOff(std::uint64_t failedOpens, int doorsDone, int doorCount, std::uint64_t folderEntries);

// Finds the usage files of doors 1 to doorCount in one folder, held open for
// the finder's life, by the rule of InputFile::OpenOrdinaryIn with a hint (the
// spelling that found the last file first). Each file is opened by name
// while that is the cheaper way; once doors without a file (each costs a
// failed open for every spelling of its name) make a listing pay off, the
// folder is listed once and only the spellings that stand in it are opened.
// A folder that is not there costs nothing.
class UsageFileFinder {
 public:
  enum class Listing { kWhenItPaysOff, kAfterTheFirstMiss };
  UsageFileFinder(const std::string& hostFolder, int doorCount, Listing listing = Listing::kWhenItPaysOff);

  // The door's usage file (baseName: its name in the folder), or null;
  // shownName is its name for the failure reports. The file is the finder's
  // one file object, open until the next door's is looked for: a board of
  // thousands of doors then reads them all through one buffer.
  InputFile* Open(int doorNumber, std::string_view baseName, std::string_view shownName);

 private:
  void List();

  FolderFiles folder_;
  InputFile file_;
  int doorCount_;
  Listing listing_;
  InputFile::SpellingHint hint_;
  std::uint64_t failedOpens_ = 0;
  std::uint64_t folderEntries_ = 0;  // as the folder's size tells; 0 until asked
  bool listTried_ = false;
  bool listed_ = false;
  // Once listed: for each door, bit k for each spelling k of its file's name
  // that the folder holds (k as SpellingHint's smallLetters).
  std::vector<std::uint8_t> spellings_;
};

// The first item of a usage file; "Input past end of file" when it has none.
std::string ReadStatsItem(std::string_view fileName);
// The same of a usage file already opened.
std::string ReadStatsItem(InputFile& file);

}  // namespace zolma
