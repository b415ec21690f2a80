#include "bulletin/usage_file.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "text/byte_runs.hpp"
#include "text/text_rules.hpp"

namespace zolma {

namespace {

constexpr unsigned char kBlank = ' ';
constexpr unsigned char kTab = '\t';
constexpr unsigned char kQuote = '"';
constexpr int kNumberDigits = 3;
constexpr std::size_t kDateLength = 8;
constexpr char kReadStatsItem[] = "ReadStatsItem";

// The blanks the number syntax skips before a number.
bool IsNumberBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t LetterCount(std::string_view name) {
  return static_cast<std::size_t>(std::count_if(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }));
}

}  // namespace

bool UsageItemScanner::Feed(unsigned char byte) {
  switch (state_) {
    case State::kLeading:
      if (byte == kBlank) return false;
      // Set for a tab too: a file of tabs alone yields an empty item, while an empty file or one
      // of blanks alone makes End() false.
      sawOther_ = true;
      if (byte == kTab) return false;
      if (byte == kQuote) {
        state_ = State::kQuoted;
        return false;
      }
      state_ = State::kPlain;
      // The byte is taken again under the plain rules, so a comma or line end in first place
      // completes an empty item.
      return Feed(byte);
    case State::kQuoted:
      if (byte == kQuote) {
        state_ = State::kDone;
      } else {
        Keep(1, static_cast<char>(byte));
      }
      break;
    case State::kPlain:
      // A lone LF ends the item as CR does: usage files written with Linux
      // line ends must not run their first two lines together.
      if (byte == ',' || byte == '\r' || byte == '\n') {
        state_ = State::kDone;
      } else if (byte == kBlank) {
        ++heldBlanks_;
      } else {
        Keep(heldBlanks_, ' ');
        heldBlanks_ = 0;
        Keep(1, static_cast<char>(byte));
      }
      break;
    case State::kDone:
      break;
  }
  return state_ == State::kDone;
}

bool UsageItemScanner::Feed(std::string_view bytes) {
  if (state_ == State::kLeading && item_.empty() && WholeItemIn(bytes)) return true;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (state_ == State::kPlain) {
      std::size_t end = i;
      while (end < bytes.size() && bytes[end] != ',' && bytes[end] != '\r' && bytes[end] != '\n' && bytes[end] != ' ') {
        ++end;
      }
      if (end > i) {
        Keep(heldBlanks_, ' ');
        heldBlanks_ = 0;
        KeepRun(bytes.substr(i, end - i));
        if (state_ == State::kDone) return true;
        i = end;
        continue;
      }
    } else if (state_ == State::kQuoted) {
      const std::size_t end = std::min(bytes.find(kQuote, i), bytes.size());
      KeepRun(bytes.substr(i, end - i));
      if (state_ == State::kDone) return true;
      i = end;
      if (i == bytes.size()) return false;
    }
    if (Feed(static_cast<unsigned char>(bytes[i++]))) return true;
  }
  return state_ == State::kDone;
}

bool UsageItemScanner::WholeItemIn(std::string_view bytes) {
  // A usage file's first read holds its whole first item: the item is found
  // there at once when its end is in it, the byte rule above taken for the
  // rest (an item not ended in these bytes, or one as long as the limit).
  std::size_t i = 0;
  while (i < bytes.size() && (bytes[i] == kBlank || bytes[i] == kTab)) ++i;
  if (i == bytes.size()) return false;
  std::string_view item;
  if (bytes[i] == kQuote) {
    const std::size_t end = bytes.find(kQuote, i + 1);
    if (end == std::string_view::npos) return false;
    item = bytes.substr(i + 1, end - i - 1);
  } else {
    using namespace byte_runs;
    const std::size_t end = i + RunOf(
        bytes.substr(i), [](std::uint64_t w) { return Has(w, ',') | Has(w, '\r') | Has(w, '\n'); },
        [](unsigned char c) { return c == ',' || c == '\r' || c == '\n'; });
    if (end == bytes.size()) return false;
    item = bytes.substr(i, end - i);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
  }
  if (item.size() >= kUsageItemLimit) return false;
  item_.assign(item);
  sawOther_ = true;
  state_ = State::kDone;
  return true;
}

void UsageItemScanner::KeepRun(std::string_view run) {
  if (run.empty() || state_ == State::kDone) return;
  item_.append(run.substr(0, kUsageItemLimit - item_.size()));
  if (item_.size() >= kUsageItemLimit) state_ = State::kDone;
}

void UsageItemScanner::Keep(std::size_t count, char c) {
  if (count == 0 || state_ == State::kDone) return;
  if (count == 1 && item_.size() + 1 < kUsageItemLimit) {
    item_.push_back(c);
    return;
  }
  item_.append(std::min(count, kUsageItemLimit - item_.size()), c);
  if (item_.size() >= kUsageItemLimit) state_ = State::kDone;
}

std::string_view UsageDate(std::string_view item) { return item.substr(0, kDateLength); }

float UsageCount(std::string_view item) {
  if (item.size() <= kDateLength) return 0;
  std::string_view count = item.substr(kDateLength);
  // The board writes a count as its digits after a blank: a whole number
  // that a double holds exactly, taken here without the number syntax.
  constexpr std::size_t kExactDigits = 15;
  std::size_t first = 0;
  while (first < count.size() && IsNumberBlank(count[first])) ++first;
  const std::size_t digits = count.size() - first;
  if (digits > 0 && digits <= kExactDigits) {
    std::uint64_t whole = 0;
    std::size_t i = first;
    while (i < count.size() && count[i] >= '0' && count[i] <= '9') whole = whole * 10 + static_cast<unsigned>(count[i++] - '0');
    if (i == count.size()) return static_cast<float>(static_cast<double>(whole));
  }
  constexpr double kLargest = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(TextValue(count), -kLargest, kLargest));
}

std::string StatsFileName(std::string_view statsDir, int doorNumber) {
  std::string name;
  SetStatsFileName(name, statsDir, doorNumber);
  return name;
}

namespace {

// The name of the door after the one the name holds (that door's name as
// SetStatsFileName made it), its number counted up in place; false, with the
// name to be made anew, when the name holds another or one more digit is due.
bool CountedOn(std::string& name, std::string_view statsDir, int doorNumber, std::string_view end) {
  constexpr std::size_t kMostDigits = 9;
  if (doorNumber <= 1 || name.size() < statsDir.size() + kNumberDigits + end.size() ||
      name.size() > statsDir.size() + kMostDigits + end.size() || !name.ends_with(end) || !name.starts_with(statsDir)) {
    return false;
  }
  char* const first = name.data() + statsDir.size();
  char* const stop = name.data() + name.size() - end.size();
  // The number as written for it: three digits, or more without a leading zero.
  if (stop - first > static_cast<std::ptrdiff_t>(kNumberDigits) && *first == '0') return false;
  int written = 0;
  for (const char* c = first; c < stop; ++c) {
    if (*c < '0' || *c > '9') return false;
    written = written * 10 + (*c - '0');
  }
  if (written != doorNumber - 1) return false;
  char* digit = stop;
  while (digit > first && digit[-1] == '9') *--digit = '0';
  if (digit == first) return false;
  ++digit[-1];
  return true;
}

}  // namespace

void SetStatsFileName(std::string& name, std::string_view statsDir, int doorNumber) {
  constexpr std::string_view kEnd = ".lst";
  // A run names every door in turn: the last name, counted on.
  if (CountedOn(name, statsDir, doorNumber, kEnd)) return;
  // The number and ".lst" are made on the stack and put after the folder in
  // one step; the folder stays where the last name left it.
  char last[32];
  char* const stop = last + sizeof last - kEnd.size();
  std::memcpy(stop, kEnd.data(), kEnd.size());
  char* first = stop;
  // The digits from the last; a negative number (no door's) through to_chars.
  if (doorNumber >= 0) {
    unsigned rest = static_cast<unsigned>(doorNumber);
    do {
      *--first = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
  } else {
    char digits[16];
    const auto count = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, doorNumber).ptr - digits);
    first -= count;
    std::memcpy(first, digits, count);
  }
  while (stop - first < static_cast<std::ptrdiff_t>(kNumberDigits)) *--first = '0';
  const auto lastSize = static_cast<std::size_t>(last + sizeof last - first);
  if (name.size() < statsDir.size() || std::string_view(name).substr(0, statsDir.size()) != statsDir) {
    name.assign(statsDir);
  }
  name.resize(statsDir.size() + lastSize);
  std::memcpy(name.data() + statsDir.size(), first, lastSize);
}

int UsageFileDoor(std::string_view entryName, unsigned& smallLetters) {
  // Nine digits at most: every door number of a catalogue fits an int.
  constexpr std::size_t kMostDigits = 9;
  std::size_t digits = 0;
  while (digits < entryName.size() && entryName[digits] >= '0' && entryName[digits] <= '9') ++digits;
  // Three digits at least, and no leading zero beyond three ("0042.lst" is no door's).
  if (digits < kNumberDigits || digits > kMostDigits || (digits > kNumberDigits && entryName[0] == '0')) return 0;
  const std::string_view rest = entryName.substr(digits);
  if (rest.size() != 4 || rest[0] != '.') return 0;
  constexpr std::string_view kLetters = "lst";
  unsigned small = 0;
  for (std::size_t i = 0; i < kLetters.size(); ++i) {
    const char c = rest[i + 1];
    if (c == kLetters[i]) {
      small |= 1u << (kLetters.size() - 1 - i);
    } else if (c != kLetters[i] - 'a' + 'A') {
      return 0;
    }
  }
  int door = 0;
  for (std::size_t i = 0; i < digits; ++i) door = door * 10 + (entryName[i] - '0');
  smallLetters = small;
  return door;
}

bool ListingPaysOff(std::uint64_t failedOpens, int doorsDone, int doorCount, std::uint64_t folderEntries) {
  // Measured on Linux (ext4): a failed open costs about what listing four entries does.
  constexpr double kEntriesPerFailedOpen = 4;
  constexpr double kShareFirstPaid = 1.0 / 8;
  if (doorsDone <= 0 || doorsDone >= doorCount) return false;
  const double listing = static_cast<double>(folderEntries) / kEntriesPerFailedOpen;
  const double toCome = static_cast<double>(failedOpens) / doorsDone * (doorCount - doorsDone);
  return static_cast<double>(failedOpens) >= listing * kShareFirstPaid && toCome >= listing;
}

UsageFileFinder::UsageFileFinder(const std::string& hostFolder, int doorCount, Listing listing)
    : folder_(hostFolder), file_(kReadStatsItem), doorCount_(doorCount), listing_(listing) {}

InputFile* UsageFileFinder::Open(int doorNumber, std::string_view baseName, std::string_view shownName) {
  if (!folder_.Found()) return nullptr;
  if (listed_) {
    const unsigned spellings =
        doorNumber >= 1 && doorNumber <= doorCount_ ? spellings_[static_cast<std::size_t>(doorNumber)] : 0;
    if (spellings == 0) return nullptr;
    return file_.OpenIn(folder_, baseName, shownName, &hint_, spellings) ? &file_ : nullptr;
  }
  if (file_.OpenIn(folder_, baseName, shownName, &hint_)) return &file_;
  if (listTried_) return nullptr;
  // Every spelling of the name was tried: one open for each where names have
  // case and there are few (on other hosts, the one).
  const std::size_t letters = LetterCount(baseName);
  failedOpens_ += HostNamesHaveCase() && letters <= InputFile::kMostLettersTried ? std::uint64_t{1} << letters : 1;
  // An entry of a Linux folder takes some 28 to 36 bytes of its size on ext4
  // (short names; its index blocks included); a host that gives no size is
  // thought to hold a file for every door.
  // The folder's size is asked once, at the first door without a file.
  constexpr std::uint64_t kBytesPerEntry = 28;
  if (folderEntries_ == 0) {
    const std::uint64_t bytes = folder_.ByteSize();
    folderEntries_ = bytes > 0 ? bytes / kBytesPerEntry : static_cast<std::uint64_t>(doorCount_);
  }
  if (listing_ == Listing::kAfterTheFirstMiss ||
      ListingPaysOff(failedOpens_, doorNumber, doorCount_, folderEntries_)) {
    List();
  }
  return nullptr;
}

void UsageFileFinder::List() {
  listTried_ = true;
  std::vector<std::uint8_t> spellings(static_cast<std::size_t>(doorCount_) + 1, 0);
  const bool listed = folder_.ListNames([&](std::string_view name) {
    unsigned small = 0;
    const int door = UsageFileDoor(name, small);
    if (door >= 1 && door <= doorCount_) spellings[static_cast<std::size_t>(door)] |= static_cast<std::uint8_t>(1u << small);
  });
  // A folder that may be searched but not read keeps its files opened by name.
  if (!listed) return;
  spellings_ = std::move(spellings);
  listed_ = true;
}

std::string ReadStatsItem(std::string_view fileName) {
  InputFile file(fileName, kReadStatsItem);
  return ReadStatsItem(file);
}

std::string ReadStatsItem(InputFile& file) {
  UsageItemScanner scanner;
  for (std::string_view bytes = file.NextBytes(); !bytes.empty(); bytes = file.NextBytes()) {
    if (scanner.Feed(bytes)) return scanner.TakeItem();
  }
  if (!scanner.End()) throw RunFailure(std::string(kInputPastEnd), kReadStatsItem, {file.name()});
  return scanner.TakeItem();
}

}  // namespace zolma
