/*
 * Checks that a terminal's cursor position report is found among typed bytes, with its offset,
 * length, row and column, and that sequences merely like one yield nothing. In "ab\x1b[1;2Rc" it
 * begins at 2 and is 6 bytes long, counting the Esc and the R.
 */
#include "terminal/cursor_report.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zolma {
namespace {

TEST(CursorReport, FoundAmongTypedKeys) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<CursorReport> report;
  };
  const Case cases[] = {
      {"alone", "\x1b[12;4R", CursorReport{0, 7, 12, 4}},
      {"after keys", "ab\x1b[1;2Rc", CursorReport{2, 6, 1, 2}},
      {"after an Esc typed", "\x1b\x1b[3;2R", CursorReport{1, 6, 3, 2}},
      {"after a cursor key", "\x1b[A\x1b[3;2R", CursorReport{3, 6, 3, 2}},
      {"cut short", "\x1b[3;", std::nullopt},
      {"no column", "\x1b[3R", std::nullopt},
      {"a key's sequence", "\x1b[1;5C", std::nullopt},
      {"private parameters", "\x1b[?3;2R", std::nullopt},
      {"no digits", "\x1b[;R", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = FindCursorReport(c.bytes);
    // Asserted, since the lines below dereference c.report once a report was found.
    ASSERT_EQ(found.has_value(), c.report.has_value());
    if (!found) continue;
    EXPECT_EQ(found->begin, c.report->begin);
    EXPECT_EQ(found->length, c.report->length);
    EXPECT_EQ(found->row, c.report->row);
    EXPECT_EQ(found->column, c.report->column);
  }
}

}  // namespace
}  // namespace zolma
