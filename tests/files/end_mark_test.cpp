/*
 * Checks the search for a byte 26 that cuts a text off before its end. FindEndMarkInside gives the
 * line, counted from 1, that holds the first mark and the number of lines after that one. It gives
 * nothing when only further marks or line ends follow, since no text is lost then.
 */
#include "files/end_mark.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zolma {
namespace {

std::string Lines(int count, std::string_view end = "\r\n") {
  std::string text;
  for (int n = 1; n <= count; ++n) text += "door " + std::to_string(n) + std::string(end);
  return text;
}

TEST(EndMarkInside, LineOfTheMarkAndTheLinesAfterIt) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<EndMarkInside> found;
  };
  const std::string four = Lines(4);
  const Case cases[] = {
      {"no mark", Lines(21), std::nullopt},
      {"a mark at the very end", Lines(21) + "\x1a", std::nullopt},
      {"end marks padding the file out", Lines(3) + std::string(128, '\x1a'), std::nullopt},
      {"only line ends after the mark", Lines(3) + "\x1a\r\n\r\n", std::nullopt},
      {"an empty file", "", std::nullopt},
      {"inside line 5 of 21", four + "do\x1aor 5\r\n" + Lines(16), EndMarkInside{5, 16}},
      {"at the start of line 5 of 21", four + "\x1a" "door 5\r\n" + Lines(16), EndMarkInside{5, 16}},
      {"at the end of line 5, before its CR LF", four + "door 5\x1a\r\n" + Lines(16), EndMarkInside{5, 16}},
      {"the last line without its end", four + "do\x1aor 5\r\n" + Lines(15) + "door 21", EndMarkInside{5, 16}},
      {"only the rest of its own line", four + "do\x1aor 5\r\n", EndMarkInside{5, 0}},
      {"one line after it", "a\x1a\r\nb\r\n", EndMarkInside{1, 1}},
      {"lone LF line ends", Lines(4, "\n") + "x\x1a\n" + Lines(2, "\n"), EndMarkInside{5, 2}},
      {"lone CR line ends", Lines(4, "\r") + "x\x1a\r" + Lines(2, "\r"), EndMarkInside{5, 2}},
      {"empty lines count as lines", "\r\n\r\n\x1a" "x\r\n\r\n", EndMarkInside{3, 1}},
      {"a second mark later is a byte of its line", "a\x1a\r\nb\x1a" "c\r\n", EndMarkInside{1, 1}},
  };
  for (const Case& c : cases) {
    const std::optional<EndMarkInside> found = FindEndMarkInside(c.bytes);
    // ASSERT, because the values are read below and a missing result must not be dereferenced.
    ASSERT_EQ(found.has_value(), c.found.has_value()) << c.name;
    if (!found) continue;
    EXPECT_EQ(found->line, c.found->line) << c.name;
    EXPECT_EQ(found->linesAfter, c.found->linesAfter) << c.name;
  }
}

}  // namespace
}  // namespace zolma
