/*
 * Gets a door's last date and its count out of its usage file. ReadStatsItem feeds the file byte
 * by byte to a UsageItemScanner and stops as soon as the item is complete; UsageDate and
 * UsageCount then cut that one item by position, so "01-02-95 12" gives the date "01-02-95" and
 * leaves " 12" to be read as the number.
 */
#include "bulletin/usage_file.hpp"

#include <algorithm>
#include <limits>

#include "files/dos_files.hpp"
#include "files/run_failure.hpp"
#include "text/text_rules.hpp"

namespace zolma {

namespace {

constexpr unsigned char kBlank = ' ';
constexpr unsigned char kTab = '\t';
constexpr unsigned char kQuote = '"';
constexpr int kNumberDigits = 3;
constexpr std::size_t kDateLength = 8;
constexpr char kReadStatsItem[] = "ReadStatsItem";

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

void UsageItemScanner::Keep(std::size_t count, char c) {
  // Held blanks may fill the item to the limit, and the character after them is then dropped here.
  // In any other state the size is below the limit, so the subtraction that follows cannot wrap.
  if (count == 0 || state_ == State::kDone) return;
  item_.append(std::min(count, kUsageItemLimit - item_.size()), c);
  if (item_.size() >= kUsageItemLimit) state_ = State::kDone;
}

std::string_view UsageDate(std::string_view item) { return item.substr(0, kDateLength); }

float UsageCount(std::string_view item) {
  if (item.size() <= kDateLength) return 0;
  constexpr double kLargest = std::numeric_limits<float>::max();
  // Converting a double outside the range of float is undefined, so the value is clamped first:
  // 1e300 becomes about 3.4e38.
  return static_cast<float>(std::clamp(TextValue(item.substr(kDateLength)), -kLargest, kLargest));
}

std::string StatsFileName(std::string_view statsDir, int doorNumber) {
  std::string digits = std::to_string(doorNumber);
  if (digits.size() < kNumberDigits) digits.insert(0, kNumberDigits - digits.size(), '0');
  return std::string(statsDir) + digits + ".lst";
}

std::string ReadStatsItem(std::string_view fileName) {
  InputFile file(fileName, kReadStatsItem);
  return ReadStatsItem(file);
}

std::string ReadStatsItem(InputFile& file) {
  UsageItemScanner scanner;
  for (int byte = file.Next(); byte >= 0; byte = file.Next()) {
    if (scanner.Feed(static_cast<unsigned char>(byte))) return scanner.item();
  }
  // An item cut short by the end of the file, even inside an open quote, still counts.
  if (!scanner.End()) throw RunFailure(std::string(kInputPastEnd), kReadStatsItem, {file.name()});
  return scanner.item();
}

}  // namespace zolma
