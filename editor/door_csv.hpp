// The door catalogue as CSV, for spreadsheets and scripts: one row per door
// under the header row, text in UTF-8, and the way back with every field
// held to what the editor's dialogs could have written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/door_table.hpp"

namespace zolma {

inline constexpr std::string_view kCsvHeader = "door,description,category,ppe,path,highlight,shortcut";

// Doors 1 to doorCount in order, deleted ones as they stand. The blanks that
// fill a field out to its width are left off (on the right, a shortcut's on
// the left); reading the row back fits them again.
std::string CatalogueCsv(const DoorTable& table);

struct CsvProblem {
  int line = 0;       // of the CSV text, from 1 (the header's)
  std::string field;  // "description"; "header" or "row" for the row as a whole; empty for the text
  std::string what;   // "45 characters, at most 41"
  bool operator==(const CsvProblem&) const = default;
};

struct CsvDoors {
  std::vector<DoorEntry> doors;  // in the rows' order: doors 1, 2, 3 ...
  std::vector<CsvProblem> problems;
};

// The doors of a CSV text: columns found by the header's names, in any order
// and case ("door" may be missing and is never used); every bad field is a
// problem, and the doors are complete only when there is none.
CsvDoors DoorsFromCsv(std::string_view csv);

// The doors as the table a save writes.
DoorTable TableOfDoors(const std::vector<DoorEntry>& doors);

}  // namespace zolma
