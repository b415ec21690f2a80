/*
 * Writes fields as CSV rows and reads such text back in a single forward pass. CsvRow joins what
 * CsvField gives for each field; ReadCsv undoes the quoting with one index and one line counter
 * that its row, field and character loops share. The first malformed field ends the read, leaving
 * the rows completed before it in the result.
 */
#include "text/csv.hpp"

namespace zolma {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsRowEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string CsvField(std::string_view field) {
  // Blanks alone need no quotes; a"b becomes "a""b".
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string CsvRow(const std::vector<std::string>& fields) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += ',';
    row += CsvField(fields[i]);
  }
  row += "\r\n";
  return row;
}

CsvText ReadCsv(std::string_view text) {
  CsvText result;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  int line = 1;
  std::size_t i = 0;
  // Steps over one row end (CR LF, LF or CR) at i.
  auto passRowEnd = [&] {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++i;
    ++line;
  };
  while (i < text.size()) {
    // A row of one empty field, which CsvRow writes as a bare CR LF, is skipped here too.
    if (IsRowEnd(text[i])) {
      passRowEnd();
      continue;
    }
    CsvRecord record;
    record.line = line;
    for (;;) {
      std::string field;
      if (i < text.size() && text[i] == '"') {
        // Line ends inside the quotes move line on, so the error needs the opening line kept.
        const int opened = line;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            result.error = "a quoted field is never closed";
            result.errorLine = opened;
            return result;
          }
          const char c = text[i];
          if (c == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          // The CR of a CR LF is not counted, its LF is, so the pair makes one line.
          if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
          field += c;
          ++i;
        }
        if (i < text.size() && text[i] != ',' && !IsRowEnd(text[i])) {
          result.error = "text after the closing quote of a field";
          result.errorLine = line;
          return result;
        }
      } else {
        while (i < text.size() && text[i] != ',' && !IsRowEnd(text[i])) {
          if (text[i] == '"') {
            result.error = "a quote inside a field that does not begin with one";
            result.errorLine = line;
            return result;
          }
          field += text[i++];
        }
      }
      record.fields.push_back(std::move(field));
      if (i < text.size() && text[i] == ',') {
        // The field loop runs again even at the end of the text, so "a," gives two fields, the
        // second empty.
        ++i;
        continue;
      }
      break;
    }
    result.records.push_back(std::move(record));
    if (i < text.size()) passRowEnd();
  }
  return result;
}

}  // namespace zolma
