#include "bulletin/bulletin_file.hpp"

#include "files/dos_files.hpp"
#include "text/text_rules.hpp"

namespace zolma {

namespace {

constexpr char kWriteBulletin[] = "WriteBulletin";
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kFieldGap = 5;
constexpr int kCountWidth = 8;
constexpr int kNumberWidth = 3;
constexpr int kBoxInside = 77;
constexpr std::size_t kLongestDoorLine = 89;  // 87 with a full name, date and count, and CR LF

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
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text.push_back(byte < ' ' || byte == 127 ? ' ' : c);
  }
}

}  // namespace

std::string LastUsedField(std::string_view date) {
  std::string field = Blanks(kFieldGap);
  for (char c : date) field.push_back(static_cast<unsigned char>(c) < ' ' ? ' ' : c);
  return field;
}

std::string TimesField(float count) {
  const std::string number = NumberText(count);
  std::string_view shown(number);
  if (!shown.empty() && shown.front() == ' ') shown.remove_prefix(1);
  // The gap, then the last kCountWidth characters of the number set right.
  if (shown.size() > static_cast<std::size_t>(kCountWidth)) shown.remove_prefix(shown.size() - kCountWidth);
  std::string field(static_cast<std::size_t>(kFieldGap + kCountWidth) - shown.size(), ' ');
  field.append(shown);
  return field;
}

std::string DoorNumberText(int doorNumber) {
  std::string digits = std::to_string(doorNumber);
  if (digits.size() < kNumberWidth) digits.insert(0, kNumberWidth - digits.size(), ' ');
  return digits;
}

std::string BulletinBytes(const BulletinTable& table) {
  std::string text = FixedLines();
  text.reserve(text.size() + static_cast<std::size_t>(table.rowCount()) * kLongestDoorLine);
  for (int number = 1; number <= table.rowCount(); ++number) {
    const BulletinRow& row = table.rows[static_cast<std::size_t>(number - 1)];
    text += "@X0F";
    text += DoorNumberText(number);
    text += " @X0B";
    AppendWithoutControls(text, row.doorName);
    text += "@X0C";
    text += row.lastUsedText;
    text += "@X0D";
    text += row.timesText;
    text += kLineEnd;
  }
  return text;
}

void WriteBulletin(std::string_view bulletinPath, const BulletinTable& table, const std::vector<FileRead>& read) {
  ReplaceFile(bulletinPath, BulletinBytes(table), kWriteBulletin, read);
}

}  // namespace zolma
