/*
 * Checks how text files are split into lines and joined again, and that a failure carries the
 * place it was given. The same bytes go through two readers, InputFile over a real file and the
 * functions that work on bytes in memory, and both must give the same lines. CR LF, a lone LF and
 * a lone CR each end a line, and byte 26 ends the text wherever it stands. Text that straddles two
 * reads gets cases of its own.
 */
#include "files/dos_files.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "files/run_failure.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::string Bytes(const char* data, std::size_t size) { return std::string(data, size); }

// The lines of bytes held in memory, taken as a start reads the catalogue.
Lines LinesInMemory(std::string_view bytes) {
  // The text is cut at byte 26 first, so NextTextLine has only line ends to look for. It takes one
  // line off the front of text at each call, and line is a view that is copied into the list.
  std::string_view text = TextBeforeEndMark(bytes);
  std::string_view line;
  Lines lines;
  while (NextTextLine(text, line)) lines.emplace_back(line);
  return lines;
}

TEST(TextLines, EndAtCrLfLfCrAndByte26) {
  // With its CR the line fills 65536 bytes exactly.
  std::string longLine(65535, 'x');  // its CR ends one read and its LF begins the next
  struct Case {
    const char* name;
    // Literals are split after \x1a where a letter such as c follows, because a hex escape would
    // take it in as another digit.
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"empty file", "", {}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"lone LF", "one\ntwo\n", {"one", "two"}},
      {"lone CR", "one\rtwo\r", {"one", "two"}},
      {"mixed ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"empty lines kept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"LF then CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF is two ends", "a\r\r\nb", {"a", "", "b"}},
      {"last line without end", "a\r\nlast", {"a", "last"}},
      {"only a line end", "\r\n", {""}},
      {"byte 26 ends the file", "a\r\nb\x1a" "c\r\nd\r\n", {"a", "b"}},
      {"byte 26 first", "\x1a" "a\r\n", {}},
      {"byte 26 after CR", "a\r\x1a\nb", {"a"}},
      {"high bytes are characters", "\xff\x80\xb3\r\n", {"\xff\x80\xb3"}},
      {"byte 0 is a character", Bytes("a\0b\r\n", 5), {Bytes("a\0b", 3)}},
      {"CR LF across two reads", longLine + "\r\ny\r\n", {longLine, "y"}},
      {"CR at the end of a read, then a line", longLine + "\rz", {longLine, "z"}},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WriteFileBytes("text.txt", c.bytes);
    EXPECT_EQ(ReadTextLines("text.txt", "test"), c.lines) << c.name;
    EXPECT_EQ(LinesInMemory(c.bytes), c.lines) << c.name << " (in memory)";
  }
}

// Lines of every length around the reads and the searches of a line's end,
// with every kind of end, read from a file as in memory.
TEST(TextLines, LinesOfAnyLengthAndEndReadAsInMemory) {
  const char* ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n"};
  // A fixed seed gives the same bytes in each run, so a failing round can be repeated.
  std::uint64_t seed = 7;
  auto next = [&seed](std::uint64_t below) {
    // The product overflows on purpose: unsigned arithmetic wraps modulo 2^64. The low bits of
    // such a generator repeat after few steps, so the shift keeps only the upper 31.
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return (seed >> 33) % below;
  };
  for (int round = 0; round < 40; ++round) {
    std::string bytes;
    while (bytes.size() < 150000) {
      // About one line in four may be up to 2999 bytes long, the others up to 599; a length of 0
      // gives an empty line.
      const std::size_t length = next(4) == 0 ? next(3000) : next(600);
      // Codes 32 to 126 only, so no line end or byte 26 gets in by chance.
      for (std::size_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>(' ' + next(95)));
      bytes += ends[next(std::size(ends))];
    }
    // Ten of the 40 rounds, 0, 4 and so on up to 36, are cut short at a random point.
    if (round % 4 == 0) bytes.insert(next(bytes.size()), 1, '\x1a');
    TempFolder folder;
    WriteFileBytes("text.txt", bytes);
    EXPECT_EQ(ReadTextLines("text.txt", "test"), LinesInMemory(bytes)) << "round " << round;
  }
}

TEST(TextLines, NextGivesBytesThenMinusOneForever) {
  TempFolder folder;
  // Byte 255 must come out as 255. Read as a signed char it would be -1 and look like the end.
  WriteFileBytes("t", "\xff" "A\x1a" "B");
  InputFile file("t", "test");
  EXPECT_EQ(file.Next(), 255);
  EXPECT_EQ(file.Next(), 'A');
  EXPECT_EQ(file.Next(), -1);
  EXPECT_EQ(file.Next(), -1);
  std::string line = "untouched";
  EXPECT_FALSE(file.NextLine(line));
  EXPECT_TRUE(file.EndedAtMark());
}

TEST(TextLines, LinesTellWhetherAByte26EndedThem) {
  const struct {
    std::string bytes;
    bool mark;
  } cases[] = {{"a\r\nb\r\n", false}, {"a\r\nb", false}, {"a\r\n\x1a", true}, {"a\x1a" "b\r\n", true}, {"", false}};
  for (const auto& c : cases) {
    TempFolder folder;
    WriteFileBytes("t", c.bytes);
    InputFile file("t", "test");
    std::string line;
    while (file.NextLine(line)) {
    }
    EXPECT_EQ(file.EndedAtMark(), c.mark) << c.bytes;
  }
}

// A byte 26 right after a line's CR is the end of the file as soon as that
// line is read, as a byte read after it would be; one after an LF is seen
// by the next line.
TEST(TextLines, AByte26AfterALinesCrEndsTheFileWithThatLine) {
  const struct {
    std::string bytes;
    bool mark;
  } cases[] = {{"a\r\x1a", true}, {"a\x1a", true}, {"a\r\n\x1a", false}, {"a\n\x1a", false}, {"a\r\x1a\nb", true}};
  for (const auto& c : cases) {
    TempFolder folder;
    WriteFileBytes("t", c.bytes);
    InputFile file("t", "test");
    std::string line;
    ASSERT_TRUE(file.NextLine(line));
    EXPECT_EQ(line, "a");
    EXPECT_EQ(file.EndedAtMark(), c.mark) << c.bytes;
    EXPECT_FALSE(file.NextLine(line));
    EXPECT_TRUE(file.EndedAtMark());
  }
}

// The bytes read at once, in the pieces the reads give, up to a byte 26.
TEST(TextLines, NextBytesGivesWhatIsReadUpToTheEnd) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string taken;
  };
  // Too long for one read, so the pieces have to be joined before they are compared.
  const std::string large(300000, 'x');
  const Case cases[] = {
      {"empty", "", ""},
      {"short", "ab\r\n", "ab\r\n"},
      {"a byte 26 ends it", "ab\x1a" "cd", "ab"},
      {"a byte 26 first", "\x1a" "cd", ""},
      {"many reads", large + "\x1a" "y", large},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WriteFileBytes("t", c.bytes);
    InputFile file("t", "test");
    std::string taken;
    // An empty piece is the only sign of the end, so none may come while bytes are left.
    for (std::string_view bytes = file.NextBytes(); !bytes.empty(); bytes = file.NextBytes()) taken += bytes;
    EXPECT_EQ(taken, c.taken) << c.name;
    EXPECT_EQ(file.Next(), -1) << c.name;
    EXPECT_TRUE(file.NextBytes().empty()) << c.name;
    EXPECT_EQ(file.EndedAtMark(), c.bytes.find('\x1a') != std::string::npos) << c.name;
  }
}

// Inside a line, a CR, LF or byte 26 would end the line or the file when read back, so each
// becomes a space: "a\rb\nc" is written as "a b c" and CR LF. No lines give an empty file, while
// one empty line gives a bare CR LF.
TEST(TextLines, WrittenWithCrLfAndNeverAByte26OrALineEndInside) {
  struct Case {
    Lines lines;
    std::string bytes;
  } cases[] = {
      {{}, ""},
      {{""}, "\r\n"},
      {{"a", "b"}, "a\r\nb\r\n"},
      {{"a\x1a" "b"}, "a b\r\n"},
      {{"a\rb\nc"}, "a b c\r\n"},
      {{"\xb3\xff"}, "\xb3\xff\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextFileBytes(c.lines), c.bytes);
}

TEST(DosFailures, CarryThePlaceGiven) {
  TempFolder folder;
  try {
    InputFile("missing.txt", "LoadDoorNames");
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.place(), "LoadDoorNames");
  }
}

}  // namespace
}  // namespace zolma
