// The bulletin the board shows its callers: a boxed title, a column header
// and one line per door, coloured with the board's "@X" codes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/dos_files.hpp"
#include "files/replace_file.hpp"

namespace zolma {

struct BulletinRow {
  std::string doorName;      // the first 41 characters of the door's catalogue line
  std::string lastUsedText;  // empty when the door has no usage file
  std::string timesText;     // empty when the door has no usage file
  bool operator==(const BulletinRow&) const = default;
};

// Door n is rows[n - 1]; the table grows to hold every door of the catalogue.
struct BulletinTable {
  std::vector<BulletinRow> rows;
  int rowCount() const { return static_cast<int>(rows.size()); }
};

// Five blanks and the date, neither filled out nor cut; a byte below 32 (a
// quoted item may run over a line end) is written as a blank so that the door
// stays on one line of the bulletin.
std::string LastUsedField(std::string_view date);

// Five blanks and the count right-aligned in eight characters, 13 in all; a
// longer number keeps its rightmost eight characters.
std::string TimesField(float count);

// The number right-aligned in three characters, all its digits above 999.
std::string DoorNumberText(int doorNumber);

// The five fixed lines the bulletin begins with, each ending in CR LF.
std::string_view BulletinHead();

// A door's line of the bulletin, CR LF included, made in place at line,
// which has room for DoorLineRoom(name, date) bytes; the bytes it took. It is
// the line BulletinBytes makes of the row: without usage data, or with the
// date and count of its usage file as LastUsedField and TimesField give them.
std::size_t DoorLineRoom(std::string_view name, std::string_view date = {});
std::size_t PutDoorLine(char* line, int doorNumber, std::string_view name);
std::size_t PutDoorLine(char* line, int doorNumber, std::string_view name, std::string_view date, float count);

// The file's bytes: the five fixed lines, then a line per door, each ending
// in CR LF. Control bytes (0 to 31, 127) of a door's name are written as
// blanks, so that no caller's terminal acts on them.
std::string BulletinBytes(const BulletinTable& table);

// Writes the bulletin anew in one go; an existing one stays whole until the
// new one is complete. read: the files the run read, which it never replaces.
void WriteBulletin(std::string_view bulletinPath, const BulletinTable& table, const FilesRead& read = {});

// The same with the door lines made as the bulletin is written: doors hands
// them to the sink after the fixed lines, so that the bulletin is never held
// whole. What goes wrong with the file is reported once doors has returned;
// what doors throws leaves the old bulletin whole (ReplaceFileWith).
void WriteBulletinWith(std::string_view bulletinPath, const FilesRead& read,
                       const std::function<void(FileSink&)>& doors);

}  // namespace zolma
