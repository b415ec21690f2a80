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

// The name with its control bytes (0 to 31 and 127) as blanks: the board
// sends the bulletin to every caller's terminal, where an ESC from a damaged
// or hand-edited catalogue would act. CP437 letters and the "@" codes stay.
void AppendWithoutControls(std::string& text, std::string_view bytes) {
  for (std::size_t run = ControlFreeRun(bytes); run < bytes.size(); run = ControlFreeRun(bytes)) {
    text.append(bytes.substr(0, run));
    text.push_back(' ');
    bytes.remove_prefix(run + 1);
  }
  text.append(bytes);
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

void AppendLastUsedField(std::string& text, std::string_view date) {
  text.append(kFieldGap, ' ');
  for (char c : date) text.push_back(static_cast<unsigned char>(c) < ' ' ? ' ' : c);
}

void AppendTimesField(std::string& text, float count) {
  const std::string number = NumberText(count);
  std::string_view shown(number);
  if (!shown.empty() && shown.front() == ' ') shown.remove_prefix(1);
  // The gap, then the last kCountWidth characters of the number set right.
  if (shown.size() > static_cast<std::size_t>(kCountWidth)) shown.remove_prefix(shown.size() - kCountWidth);
  text.append(static_cast<std::size_t>(kFieldGap + kCountWidth) - shown.size(), ' ');
  text.append(shown);
}

// A door's line up to its usage fields.
void StartDoorLine(std::string& line, int doorNumber, std::string_view name) {
  char digits[16];
  line.clear();
  line += kNumberStart;
  line.append(digits, PutDoorNumber(digits, doorNumber));
  line += kNameStart;
  AppendWithoutControls(line, name);
  line += kDateStart;
}

}  // namespace

std::string_view BulletinHead() {
  static const std::string head = FixedLines();
  return head;
}

void SetDoorLine(std::string& line, int doorNumber, std::string_view name) {
  StartDoorLine(line, doorNumber, name);
  line += kTimesStart;
  line += kLineEnd;
}

void SetDoorLine(std::string& line, int doorNumber, std::string_view name, std::string_view date, float count) {
  StartDoorLine(line, doorNumber, name);
  AppendLastUsedField(line, date);
  line += kTimesStart;
  AppendTimesField(line, count);
  line += kLineEnd;
}

std::string LastUsedField(std::string_view date) {
  std::string field;
  AppendLastUsedField(field, date);
  return field;
}

std::string TimesField(float count) {
  std::string field;
  AppendTimesField(field, count);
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
  std::string text;
  text.reserve(size);
  text += fixed;
  for (int number = 1; number <= table.rowCount(); ++number) {
    const BulletinRow& row = table.rows[static_cast<std::size_t>(number - 1)];
    text += kNumberStart;
    text.append(digits, PutDoorNumber(digits, number));
    text += kNameStart;
    AppendWithoutControls(text, row.doorName);
    text += kDateStart;
    text += row.lastUsedText;
    text += kTimesStart;
    text += row.timesText;
    text += kLineEnd;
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
