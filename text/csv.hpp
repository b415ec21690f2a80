// Comma-separated values as RFC 4180 writes them: fields quoted where they
// hold a comma, a quote or a line end, quotes doubled, CR LF after each row.
// The reader also takes what spreadsheets and scripts write: a byte-order
// mark first, LF alone (or CR alone) ending a row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolma {

// The field as a CSV field: as it is, or in quotes when it must be.
std::string CsvField(std::string_view field);

// The fields as one row, CR LF at its end.
std::string CsvRow(const std::vector<std::string>& fields);

struct CsvRecord {
  int line = 0;  // the line of the text on which the row begins, from 1
  std::vector<std::string> fields;
  bool operator==(const CsvRecord&) const = default;
};

struct CsvText {
  std::vector<CsvRecord> records;
  // Empty when the whole text was read; otherwise why it stopped, at errorLine.
  std::string error;
  int errorLine = 0;
};

// Every row of the text. Empty lines are no rows. A quote inside a field
// that does not begin with one, text after a closing quote and a quote never
// closed are errors: a field so written has lost its bounds, and the rows
// after it could not be trusted.
CsvText ReadCsv(std::string_view text);

}  // namespace zolma
