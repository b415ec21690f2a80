/*
 * Compares written CSV fields and rows, and the records read from CSV text, with tables of exact
 * results, then feeds written rows to the reader. ReadCsv gives each record with the line it
 * begins on; on an error it gives the message, its line and the records read before it. The last
 * test joins both sides, so a fault in either can make it fail.
 */
#include "text/csv.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zolma {
namespace {

TEST(Csv, FieldsQuotedOnlyWhereTheyMustBe) {
  struct Case {
    std::string field;
    std::string written;
  };
  // A comma, a quote, a CR or an LF puts the field in quotes, and a quote inside it is doubled. A
  // field of one quote is thus written as four: two around it and two for the one it holds.
  const Case cases[] = {
      {"", ""},
      {"Ember Knight", "Ember Knight"},
      {" leading and trailing ", " leading and trailing "},
      {"C:\\PCB\\PPE\\", "C:\\PCB\\PPE\\"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"lf\nonly", "\"lf\nonly\""},
      {"cr\ronly", "\"cr\ronly\""},
      {"\xE2\x95\x94 box", "\xE2\x95\x94 box"},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvField(c.field), c.written) << c.field;
  EXPECT_EQ(CsvRow({"1", "a,b", "", "x"}), "1,\"a,b\",,x\r\n");
}

TEST(Csv, ReadsRowsWithTheirLines) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<CsvRecord> records;
  };
  const Case cases[] = {
      {"CR LF ends", "a,b\r\nc,d\r\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      {"LF ends", "a,b\nc,d\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      {"CR ends", "a,b\rc,d\r", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      {"no end on the last row", "a,b\r\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      {"byte-order mark", "\xEF\xBB\xBF" "door,x\nc,d\n", {{1, {"door", "x"}}, {2, {"c", "d"}}}},
      {"empty fields", ",,\r\n", {{1, {"", "", ""}}}},
      {"empty lines are no rows", "a\r\n\r\n\nb\r\n", {{1, {"a"}}, {4, {"b"}}}},
      {"quoted comma and quote", "\"a,\"\"b\"\"\",c\r\n", {{1, {"a,\"b\"", "c"}}}},
      {"quoted line ends counted", "\"x\r\ny\nz\",w\r\nnext\r\n", {{1, {"x\r\ny\nz", "w"}}, {4, {"next"}}}},
      {"quoted empty", "\"\",a\n", {{1, {"", "a"}}}},
      {"blanks kept", " a , b \n", {{1, {" a ", " b "}}}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    const CsvText read = ReadCsv(c.text);
    EXPECT_EQ(read.error, "") << c.name;
    EXPECT_EQ(read.records, c.records) << c.name;
  }
}

TEST(Csv, AFieldThatLostItsBoundsStopsTheReading) {
  struct Case {
    std::string text;
    int line;
    std::string error;
    std::size_t rowsBefore;
  };
  const Case cases[] = {
      {"a,b\r\nc\"d,e\r\n", 2, "a quote inside a field that does not begin with one", 1},
      {"a\n\"b\"c,d\n", 2, "text after the closing quote of a field", 1},
      {"a\n\n\"b,\nc\nd", 3, "a quoted field is never closed", 1},
  };
  for (const Case& c : cases) {
    const CsvText read = ReadCsv(c.text);
    EXPECT_EQ(read.error, c.error) << c.text;
    EXPECT_EQ(read.errorLine, c.line) << c.text;
    EXPECT_EQ(read.records.size(), c.rowsBefore) << c.text;
  }
}

TEST(Csv, WrittenRowsReadBack) {
  const std::vector<std::string> fields = {"", "a,b", "\"q\"", "x\r\ny", " s ", "\xE2\x98\xBA"};
  const CsvText read = ReadCsv(CsvRow(fields) + CsvRow(fields));
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.records.size(), 2u);
  EXPECT_EQ(read.records[0].fields, fields);
  EXPECT_EQ(read.records[1].line, 3);
  EXPECT_EQ(read.records[1].fields, fields);
}

}  // namespace
}  // namespace zolma
