#include "bulletin/bulletin_file.hpp"

#include <charconv>
#include <cstring>

#include "files/dos_files.hpp"
#include "files/replace_file.hpp"
#include "text/byte_runs.hpp"
#include "text/text_rules.hpp"

namespace zolma {

namespace {

constexpr char kWriteBulletin[] = "WriteBulletin";
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kFieldGap = 5;
constexpr int kCountWidth = 8;
constexpr int kNumberWidth = 3;
constexpr int kBoxInside = 77;

constexpr char kTopLeft = '\xDA';
constexpr char kHorizontal = '\xC4';
constexpr char kTopRight = '\xBF';
constexpr char kVertical = '\xB3';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';

std::string FixedLines() {
  const std::string line(kBoxInside, kHorizontal);
  std::string text;
  text += "@CLS@";
  text += kLineEnd;
  text += "@X78" + std::string(1, kTopLeft) + line + kTopRight;
  text += kLineEnd;
  text += "@X78" + std::string(1, kVertical) + Blanks(26) + "@X74" + Blanks(2) + "ZOLMA Door Bulletin" +
          Blanks(2) + "@X7F" + Blanks(28) + kVertical;
  text += kLineEnd;
  text += "@X78" + std::string(1, kBottomLeft) + "@X7F" + line + kBottomRight;
  text += kLineEnd;
  text += "@X0F" + Blanks(10) + "Door Name" + Blanks(31) + "Last Used" + Blanks(6) + "Times Opened";
  text += kLineEnd;
  return text;
}

// The digits of a door number, at least kNumberWidth characters with blanks
// on the left; returns their count.
std::size_t PutDoorNumber(char (&digits)[16], int doorNumber) {
  char* const end = std::to_chars(digits, digits + sizeof digits, doorNumber).ptr;
  auto count = static_cast<std::size_t>(end - digits);
  if (count < kNumberWidth) {
    std::memmove(digits + (kNumberWidth - count), digits, count);
    std::memset(digits, ' ', kNumberWidth - count);
    count = kNumberWidth;
  }
  return count;
}

constexpr std::string_view kNumberStart = "@X0F";
constexpr std::string_view kNameStart = " @X0B";
constexpr std::string_view kDateStart = "@X0C";
constexpr std::string_view kTimesStart = "@X0D";

constexpr std::size_t kTimesFieldSize = kFieldGap + kCountWidth;

char* Put(char* to, std::string_view bytes) {
  std::memcpy(to, bytes.data(), bytes.size());
  return to + bytes.size();
}

// Five blanks and the date, a byte below 32 as a blank: kFieldGap + date.size() bytes.
char* PutLastUsedField(char* to, std::string_view date) {
  std::memset(to, ' ', kFieldGap);
  to += kFieldGap;
  for (char c : date) *to++ = static_cast<unsigned char>(c) < ' ' ? ' ' : c;
  return to;
}

// kTimesFieldSize bytes.
char* PutTimesField(char* to, float count) {
  const std::string number = NumberText(count);
  std::string_view shown(number);
  if (!shown.empty() && shown.front() == ' ') shown.remove_prefix(1);
  // The gap, then the last kCountWidth characters of the number set right.
  if (shown.size() > static_cast<std::size_t>(kCountWidth)) shown.remove_prefix(shown.size() - kCountWidth);
  const std::size_t blanks = kTimesFieldSize - shown.size();
  std::memset(to, ' ', blanks);
  return Put(to + blanks, shown);
}

// The name with its control bytes (0 to 31 and 127) as blanks: the board
// sends the bulletin to every caller's terminal, where an ESC from a damaged
// or hand-edited catalogue would act. CP437 letters and the "@" codes stay.
char* PutWithoutControls(char* to, std::string_view name) {
  std::memcpy(to, name.data(), name.size());
  for (std::size_t i = ControlFreeRun(name); i < name.size(); i += 1 + ControlFreeRun(name.substr(i + 1))) {
    to[i] = ' ';
  }
  return to + name.size();
}

// A door's line up to its usage fields.
char* PutLineStart(char* to, int doorNumber, std::string_view name) {
  char digits[16];
  to = Put(to, kNumberStart);
  to = Put(to, std::string_view(digits, PutDoorNumber(digits, doorNumber)));
  to = Put(to, kNameStart);
  to = PutWithoutControls(to, name);
  return Put(to, kDateStart);
}

char* PutLineEnd(char* to) {
  return Put(to, kLineEnd);
}

}  // namespace

std::string_view BulletinHead() {
  static const std::string head = FixedLines();
  return head;
}

std::size_t DoorLineRoom(std::string_view name, std::string_view date) {
  constexpr std::size_t kMostDigits = 16;
  return kNumberStart.size() + kMostDigits + kNameStart.size() + name.size() + kDateStart.size() + kFieldGap +
         date.size() + kTimesStart.size() + kTimesFieldSize + kLineEnd.size();
}

std::size_t PutDoorLine(char* line, int doorNumber, std::string_view name) {
  char* to = PutLineStart(line, doorNumber, name);
  to = Put(to, kTimesStart);
  return static_cast<std::size_t>(PutLineEnd(to) - line);
}

std::size_t PutDoorLine(char* line, int doorNumber, std::string_view name, std::string_view date, float count) {
  char* to = PutLastUsedField(PutLineStart(line, doorNumber, name), date);
  to = PutTimesField(Put(to, kTimesStart), count);
  return static_cast<std::size_t>(PutLineEnd(to) - line);
}

std::string LastUsedField(std::string_view date) {
  std::string field(kFieldGap + date.size(), ' ');
  PutLastUsedField(field.data(), date);
  return field;
}

std::string TimesField(float count) {
  std::string field(kTimesFieldSize, ' ');
  PutTimesField(field.data(), count);
  return field;
}

std::string DoorNumberText(int doorNumber) {
  char digits[16];
  return std::string(digits, PutDoorNumber(digits, doorNumber));
}

std::string BulletinBytes(const BulletinTable& table) {
  const std::string_view fixed = BulletinHead();
  // The exact size, so that the text is made in one allocation, never copied
  // to a larger one as it grows (door numbers of four digits and more).
  std::size_t size = fixed.size();
  char digits[16];
  for (int number = 1; number <= table.rowCount(); ++number) {
    const BulletinRow& row = table.rows[static_cast<std::size_t>(number - 1)];
    size += kNumberStart.size() + PutDoorNumber(digits, number) + kNameStart.size() + row.doorName.size() +
            kDateStart.size() + row.lastUsedText.size() + kTimesStart.size() + row.timesText.size() + kLineEnd.size();
  }
  std::string text(size, ' ');
  char* to = Put(text.data(), fixed);
  // Each line by the run's own rule, with the fields as the row holds them.
  for (int number = 1; number <= table.rowCount(); ++number) {
    const BulletinRow& row = table.rows[static_cast<std::size_t>(number - 1)];
    to = Put(PutLineStart(to, number, row.doorName), row.lastUsedText);
    to = PutLineEnd(Put(Put(to, kTimesStart), row.timesText));
  }
  return text;
}

void WriteBulletin(std::string_view bulletinPath, const BulletinTable& table, const FilesRead& read) {
  ReplaceFile(bulletinPath, BulletinBytes(table), kWriteBulletin, read);
}

void WriteBulletinWith(std::string_view bulletinPath, const FilesRead& read,
                       const std::function<void(FileSink&)>& doors) {
  ReplaceFileWith(bulletinPath, kWriteBulletin, read, [&](FileSink& out) {
    out.Write(BulletinHead());
    doors(out);
  });
}

}  // namespace zolma
