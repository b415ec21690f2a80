/*
 * Checks the rules by which numbers become text and text becomes numbers, together with
 * half-to-even rounding and the small string functions. NumberText writes a float with seven
 * significant digits; ScanNumber reads a number from a position and reports where it stopped, and
 * TextValue gives just the value. Fixed tables pin down the notation and its edges. Random trials
 * with fixed seeds then compare the results with the standard library or send a written number
 * back through the reader.
 */
#include "text/text_rules.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace zolma {
namespace {

// Numbers too large for the type are held to these limits, both in reading and in writing.
constexpr double kLargestDouble = std::numeric_limits<double>::max();
constexpr float kLargestFloat = std::numeric_limits<float>::max();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A text with a long run of one character: head, count times c, tail.
std::string WithRun(std::string_view head, std::size_t count, char c, std::string_view tail = "") {
  std::string text(head);
  text.append(count, c).append(tail);
  return text;
}

TEST(NumberText, WritesSevenSignificantDigitsInPlainOrENotation) {
  struct Case {
    float x;
    const char* text;
  };
  // The first character is a minus or a blank, and a zero before the point is left out. Plain
  // notation serves as long as seven places hold the number: 1e-7 is .0000001, but 1.5e-7 would
  // need eight and turns to E notation. Infinities are written as the largest float, and NaN and
  // negative zero as 0.
  const Case cases[] = {
      {5, " 5"},
      {2.5f, " 2.5"},
      {0.5f, " .5"},
      {-12, "-12"},
      {-1.5f, "-1.5"},
      {0, " 0"},
      {-0.0f, " 0"},
      {100, " 100"},
      {123.4567f, " 123.4567"},
      {1234567, " 1234567"},
      {1000000, " 1000000"},
      {10000000, " 1E+07"},
      {12345678, " 1.234568E+07"},
      {-12345678, "-1.234568E+07"},
      {0.001f, " .001"},
      {0.1f, " .1"},
      {0.0001234f, " .0001234"},
      {1e-7f, " .0000001"},
      {1.5e-7f, " 1.5E-07"},
      {1e-8f, " 1E-08"},
      {0.0001234567f, " 1.234567E-04"},
      // the float nearest 9999999.5 is 10^7
      {9999999.5f, " 1E+07"},
      {9999999.0f, " 9999999"},
      {999999.9f, " 999999.9"},
      // 1E+11 is held as 99999997952: the rounding must carry into a new digit
      {1e11f, " 1E+11"},
      {9999998976.0f, " 9.999999E+09"},
      // exact ties at the eighth digit go to the even digit
      {12345685.0f, " 1.234568E+07"},
      {12345675.0f, " 1.234568E+07"},
      {1234567.5f, " 1234568"},
      {kLargestFloat, " 3.402823E+38"},
      {-kLargestFloat, "-3.402823E+38"},
      {std::numeric_limits<float>::min(), " 1.175494E-38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {kInfinity, " 3.402823E+38"},
      {-kInfinity, "-3.402823E+38"},
      {std::numeric_limits<float>::quiet_NaN(), " 0"},
  };
  for (const Case& c : cases) {
    // The expected text labels the case, since a printed float would not tell neighbouring values
    // apart.
    EXPECT_EQ(NumberText(c.x), c.text) << "for " << c.text;
  }
}

TEST(NumberScan, ReadsTheNumberSyntaxAndStopsBehindIt) {
  struct Case {
    // A std::string, because some rows are built at run time by WithRun.
    std::string text;
    bool found;
    double value;
    // The position behind the last character that belongs to the number. Blanks at the end are not
    // counted: "12  " gives 2. With nothing found it stays at the start.
    std::size_t end;
  };
  // Exactly 1 + 2^-53, the middle between 1 and the next double, so alone it rounds to the even 1.
  // A single 1 placed a thousand zeros later must still tip it up to nextAboveOne.
  const std::string halfwayAboveOne = "1.00000000000000011102230246251565404236316680908203125";
  const double nextAboveOne = std::nextafter(1.0, 2.0);
  // Blanks inside a decimal number are skipped, so "1 2" is 12, but they end a hex or octal one.
  // An exponent without digits is given back: "1E+" is 1 and ends at 1. In hex E is a digit: &H1E5
  // is 256 + 224 + 5 = 485. A bare & reads octal, so "&178" stops at the 8 with 15.
  const Case cases[] = {
      {" 5", true, 5, 2},
      {"12", true, 12, 2},
      {"1 2", true, 12, 3},
      {"1\t2", true, 12, 3},
      {"\t\r\n 7", true, 7, 5},
      {"  12abc", true, 12, 4},
      {"12  ", true, 12, 2},
      {"2.5", true, 2.5, 3},
      {"1.5A", true, 1.5, 3},
      {".5", true, 0.5, 2},
      {"5.", true, 5, 2},
      {"1 . 5", true, 1.5, 5},
      {"1.2.3", true, 1.2, 3},
      {"-12", true, -12, 3},
      {"+7", true, 7, 2},
      {"- 5", true, -5, 3},
      {"0.1", true, 0.1, 3},
      {"1e3", true, 1000, 3},
      {"1E+3", true, 1000, 4},
      {"1d-2", true, 0.01, 4},
      {"1 D 2", true, 100, 5},
      {"1 E - 2", true, 0.01, 7},
      {"1E", true, 1, 1},
      {"1E+", true, 1, 1},
      {"1E x", true, 1, 1},
      {"1E2.5", true, 100, 3},
      {"1E+0000000000000000000000000005", true, 1e5, 31},
      {"2.5!", true, 2.5, 4},
      {"2.5#", true, 2.5, 4},
      {"2.5 !", true, 2.5, 5},
      {"7!!", true, 7, 2},
      {"7!2", true, 7, 2},
      {"&H1F", true, 31, 4},
      {"&h1f", true, 31, 4},
      {"&HFFFF", true, 65535, 6},
      {"&H1F!", true, 31, 5},
      {"&H1F !", true, 31, 4},
      {"&H1F 2", true, 31, 4},
      {"&H1E5", true, 485, 5},
      {"&O17", true, 15, 4},
      {"&o17#", true, 15, 5},
      {"&17", true, 15, 3},
      {"&178", true, 15, 3},
      {"  &H10", true, 16, 6},
      // 53 bits are exact; one more bit rounds to even
      {"&H1FFFFFFFFFFFFF", true, 9007199254740991.0, 16},
      {"&H3FFFFFFFFFFFFF", true, std::ldexp(1.0, 54), 16},
      {"&H20000000000001", true, std::ldexp(1.0, 53), 16},
      {"&H20000000000003", true, std::ldexp(1.0, 53) + 4, 16},
      {WithRun("&H", 300, '0', "1"), true, 1, 303},
      {WithRun("&H1", 256, '0'), true, kLargestDouble, 259},
      {WithRun("&H", 300, 'F'), true, kLargestDouble, 302},
      {WithRun("&O", 400, '7'), true, kLargestDouble, 402},
      {"1E400", true, kLargestDouble, 5},
      {"-1E400", true, -kLargestDouble, 6},
      {"1E99999999999", true, kLargestDouble, 13},
      {"-1E99999999999", true, -kLargestDouble, 14},
      {".0001E99999999999", true, kLargestDouble, 17},
      {"0E99999999999", true, 0, 13},
      {"1E-99999999999", true, 0, 14},
      {"1E-400", true, 0, 6},
      {"2E-324", true, 0, 6},
      {"4.9E-324", true, std::numeric_limits<double>::denorm_min(), 8},
      {"1.7976931348623157E308", true, kLargestDouble, 22},
      {"1.7976931348623159E308", true, kLargestDouble, 22},
      {WithRun("", 400, '9'), true, kLargestDouble, 400},
      {WithRun("1", 300, '0'), true, 1e300, 301},
      {WithRun("0.", 5000, '0', "1E5001"), true, 1, 5008},
      {WithRun("1", 5000, '0', "E-5000"), true, 1, 5007},
      {WithRun("1", 100000, '0', "E-100000"), true, 1, 100009},
      {WithRun("", 5000, '0', "3"), true, 3, 5001},
      // digits far behind the first hundreds still decide a halfway case
      {halfwayAboveOne, true, 1, halfwayAboveOne.size()},
      {WithRun(halfwayAboveOne, 1000, '0'), true, 1, halfwayAboveOne.size() + 1000},
      {WithRun(halfwayAboveOne, 1000, '0', "1"), true, nextAboveOne, halfwayAboveOne.size() + 1001},
      {"-0", true, 0, 2},
      {"-1E-400", true, 0, 7},
      {"", false, 0, 0},
      {"   ", false, 0, 0},
      {"abc", false, 0, 0},
      {"-", false, 0, 0},
      {"+", false, 0, 0},
      {".", false, 0, 0},
      {"-.", false, 0, 0},
      {"- x", false, 0, 0},
      {"E5", false, 0, 0},
      {"!", false, 0, 0},
      {"&", false, 0, 0},
      {"&H", false, 0, 0},
      {"&HG", false, 0, 0},
      {"&O", false, 0, 0},
      {"&8", false, 0, 0},
      {"& H1F", false, 0, 0},
      {"&H 1F", false, 0, 0},
      {"-&H1F", false, 0, 0},
  };
  for (const Case& c : cases) {
    // The label is cut to 60 characters because the longest text has more than a hundred thousand.
    SCOPED_TRACE("text \"" + c.text.substr(0, 60) + "\"");
    const NumberScan scan = ScanNumber(c.text);
    EXPECT_EQ(scan.found, c.found);
    EXPECT_EQ(scan.value, c.value);
    // The comparison above takes -0.0 as equal to 0, so the sign needs its own check. "-0" and
    // "-1E-400" must both give a plain 0.
    EXPECT_FALSE(std::signbit(scan.value) && scan.value == 0) << "a zero came out negative";
    EXPECT_EQ(scan.end, c.end);
    // TextValue has no way to say that nothing was found; such texts give 0, the same value the
    // scan holds.
    EXPECT_EQ(TextValue(c.text), c.value);
  }
}

TEST(NumberScan, StartsAtTheGivenPosition) {
  struct Case {
    const char* text;
    std::size_t start;
    bool found;
    double value;
    std::size_t end;
  };
  // end counts from the beginning of the text, not from start: "ab 12" read from 2 ends at 5. A
  // failed scan gives start back, even when blanks were passed or start lies behind the end of the
  // text.
  const Case cases[] = {
      {"ab 12", 2, true, 12, 5},
      {"1,25", 2, true, 25, 4},
      {"12", 2, false, 0, 2},
      {"12", 5, false, 0, 5},
      {"x  y", 1, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\" from " + std::to_string(c.start));
    const NumberScan scan = ScanNumber(c.text, c.start);
    EXPECT_EQ(scan.found, c.found);
    EXPECT_EQ(scan.value, c.value);
    EXPECT_EQ(scan.end, c.end);
  }
}

// Below a power of two the floats lie twice as close, so the nearest
// seven-digit text of such a float may belong to the float below it.
bool IsPowerOfTwo(float x) {
  int exponent = 0;
  // frexp splits a number into a fraction from 0.5 up to 1 and a power of two, so the fraction is
  // exactly 0.5 for powers of two alone: 8 is 0.5 x 2^4. fabs lets negative numbers pass the same
  // test.
  return std::frexp(std::fabs(x), &exponent) == 0.5f;
}

TEST(NumberScan, GivesTheNearestDoubleForShortAndLongDigitRuns) {
  // Around the edges of exact arithmetic: fifteen and sixteen digits, and
  // scales near 10^22 either way.
  std::mt19937 random(20270103);
  std::uniform_int_distribution<int> digitCount(1, 18);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-40, 40);
  for (int trial = 0; trial < 50000; ++trial) {
    const int count = digitCount(random);
    std::string decimal;
    for (int i = 0; i < count; ++i) decimal += static_cast<char>('0' + digit(random));
    // The range depends on this trial's count. Both ends are allowed, so the point may come before
    // the first digit or behind the last, as in ".123" and "123.".
    std::uniform_int_distribution<int> point(0, count);
    decimal.insert(static_cast<std::size_t>(point(random)), 1, '.');
    decimal.append(1, 'e').append(std::to_string(exponent(random)));
    double expected = 0;
    const auto [end, error] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), expected);
    // With at most 18 digits and exponents within 40 of zero the value cannot leave the double
    // range, so any error here means a badly built text.
    ASSERT_EQ(error, std::errc()) << decimal;
    EXPECT_EQ(TextValue(decimal), expected) << decimal;
  }
}

TEST(NumberText, ReadsBackAsTheSameFloatWhenSevenDigitsHoldIt) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> digitCount(1, 7);
  std::uniform_int_distribution<int> digit(0, 9);
  // Wide enough to pass both ends of the float range, so that subnormals and numbers near the
  // largest float turn up; what falls outside is skipped below.
  std::uniform_int_distribution<int> exponent(-52, 38);
  std::bernoulli_distribution negative(0.5);
  for (int trial = 0; trial < 50000; ++trial) {
    // The first digit is 1 to 9, so the text is not zero and has as many significant digits as it
    // has characters.
    std::string decimal(1, static_cast<char>('1' + digit(random) % 9));
    // Counts down to 2 because the first digit is already there: a count of 1 adds none.
    for (int i = digitCount(random); i > 1; --i) decimal += static_cast<char>('0' + digit(random));
    decimal.append(1, 'e').append(std::to_string(exponent(random)));
    float x = 0;
    const auto [end, error] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), x);
    if (error != std::errc() || x == 0 || IsPowerOfTwo(x)) continue;
    if (negative(random)) x = -x;
    const std::string text = NumberText(x);
    // Seven digits do not give back the exact double value of x, so the result is narrowed to
    // float before it is compared.
    EXPECT_EQ(static_cast<float>(TextValue(text)), x) << decimal << " written as " << text;
  }
}

TEST(NumberText, AnyFloatGivesANumberWithinHalfItsSeventhDigit) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int trial = 0; trial < 50000; ++trial) {
    const std::uint32_t pattern = bits(random);
    float x = 0;
    // Copies the bit pattern into the float, so that each finite float, subnormals included, is as
    // likely as another. A conversion would yield only whole numbers.
    std::memcpy(&x, &pattern, sizeof x);
    if (!std::isfinite(x)) continue;
    const std::string text = NumberText(x);
    SCOPED_TRACE(text);
    // The longest form is a sign, one digit, the point, six digits, E, its sign and two exponent
    // digits: 1 + 1 + 1 + 6 + 1 + 1 + 2 = 13.
    ASSERT_LE(text.size(), 13u);
    EXPECT_EQ(text[0], x < 0 ? '-' : ' ');
    const NumberScan scan = ScanNumber(text);
    EXPECT_TRUE(scan.found);
    EXPECT_EQ(scan.end, text.size());
    // Half a unit of the seventh digit weighs most when the number begins with 1.000000: 0.0000005
    // of 1 is 5e-7. The slight excess in the bound allows for rounding in the comparison itself.
    // For 0 both sides are 0.
    EXPECT_LE(std::fabs(scan.value - x), 5.0000001e-7 * std::fabs(x));
  }
}

TEST(RoundHalfEven, GivesWhatNearbyintGivesInTheDefaultRounding) {
  // 0.49999997f is the last float below a half; adding 0.5 and cutting would make it 1. 8388607.5
  // is the largest float with a fraction and ties to the even 8388608, while the odd 16777215 must
  // stay as it is.
  const float floatCases[] = {0.5f, 1.5f, 2.5f, -0.5f, -2.5f, -0.3f, 0.7f, 0.49999997f, -0.49999997f,
                              8388607.5f, 8388608, -8388607.5f, 16777215, 4194303.5f, 1e30f, -0.0f,
                              std::numeric_limits<float>::denorm_min(), kInfinity, -kInfinity, kLargestFloat};
  for (const float x : floatCases) {
    // Bits are compared because -0.3 must become -0.0, not 0.0. nearbyint follows the current
    // rounding mode, so the test counts on the default, nearest with ties to even.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(RoundHalfEven(x)), std::bit_cast<std::uint32_t>(std::nearbyint(x))) << x;
  }
  // A NaN differs from itself and may have many bit patterns, so only its kind is checked.
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<float>::quiet_NaN())));
  // The same edges one size up: 4503599627370495.5 is the largest double with a fraction, and the
  // odd 4503599627370497 must not move to an even neighbour.
  const double doubleCases[] = {0.5, 1.5, 2.5, -0.5, -3.5, 19.5, 20.5, 4503599627370495.5, -4503599627370495.5,
                                4503599627370497.0, 0.49999999999999994, -0.0, kLargestDouble};
  for (const double x : doubleCases) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(RoundHalfEven(x)), std::bit_cast<std::uint64_t>(std::nearbyint(x))) << x;
  }
  std::mt19937 random(11);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int trial = 0; trial < 100000; ++trial) {
    // Half the patterns near the small whole numbers, where the rounding is.
    std::uint32_t pattern = bits(random);
    // Keeps the sign and the fraction bits and sets an exponent field from 122 to 153. With the
    // bias of 127 that means sizes from 2^-5 to below 2^27, from numbers that round to 0 up to
    // floats without a fraction.
    if (trial % 2 == 0) pattern = (pattern & 0x807FFFFFu) | ((0x7Au + pattern % 32) << 23);
    const float x = std::bit_cast<float>(pattern);
    if (std::isnan(x)) continue;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(RoundHalfEven(x)), std::bit_cast<std::uint32_t>(std::nearbyint(x))) << x;
    // The product is exact in a double. The factor 3 can need more bits than a float has, so the
    // double version also meets values that are no floats.
    const double wide = static_cast<double>(x) * (1 + trial % 3);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(RoundHalfEven(wide)), std::bit_cast<std::uint64_t>(std::nearbyint(wide)))
        << wide;
  }
}

// Overwrite changes its argument in place. Working on a copy and returning it lets such a call
// stand in the table beside the functions that return their result.
std::string Overwritten(std::string s, int position, std::string_view replacement) {
  Overwrite(s, position, replacement);
  return s;
}

TEST(TextRules, CutTrimUpperCaseFindAndOverwriteBytes) {
  struct Case {
    const char* rule;
    std::string result;
    std::string expected;
  };
  // The length is given because a plain literal would end at the zero byte, and the rules must
  // carry that byte like any other.
  const std::string withZero("a\0b", 3);
  // Positions count from 1, and Find gives 0 for no match. Parts that reach past the end are cut
  // short: MiddlePart("abcde", 4, 10) is "de". Overwrite keeps the length, so XYZ at 4 leaves
  // abcXY. Only a to z change case, and only blanks are trimmed, not tabs. Repeat uses the first
  // character of its text.
  const Case cases[] = {
      {"UpperCase", UpperCase("abc xyz"), "ABC XYZ"},
      {"UpperCase", UpperCase("09 !@[`{~ AZ"), "09 !@[`{~ AZ"},
      {"UpperCase", UpperCase("\x81\x84\xa4\x94"), "\x81\x84\xa4\x94"},
      {"UpperCase", UpperCase(""), ""},
      {"TrimLeft", TrimLeft("  a b  "), "a b  "},
      {"TrimLeft", TrimLeft("\ta"), "\ta"},
      {"TrimLeft", TrimLeft("   "), ""},
      {"TrimRight", TrimRight("  a b  "), "  a b"},
      {"TrimRight", TrimRight("a\t"), "a\t"},
      {"TrimRight", TrimRight("a\t "), "a\t"},
      {"TrimRight", TrimRight("   "), ""},
      {"TrimRight", TrimRight(""), ""},
      {"LeftPart", LeftPart("abcde", 2), "ab"},
      {"LeftPart", LeftPart("abcde", 5), "abcde"},
      {"LeftPart", LeftPart("abcde", 8), "abcde"},
      {"LeftPart", LeftPart("abcde", 0), ""},
      {"LeftPart", LeftPart(withZero, 3), withZero},
      {"RightPart", RightPart("abcde", 2), "de"},
      {"RightPart", RightPart("abcde", 8), "abcde"},
      {"RightPart", RightPart("abcde", 0), ""},
      {"MiddlePart", MiddlePart("abcde", 2, 3), "bcd"},
      {"MiddlePart", MiddlePart("abcde", 4, 10), "de"},
      {"MiddlePart", MiddlePart("abcde", 5, 1), "e"},
      {"MiddlePart", MiddlePart("abcde", 6, 1), ""},
      {"MiddlePart", MiddlePart("abcde", 1, 0), ""},
      {"MiddlePart", MiddlePart(withZero, 2, 2), std::string("\0b", 2)},
      {"Blanks", Blanks(3), "   "},
      {"Blanks", Blanks(0), ""},
      {"Repeat", Repeat(3, "xyz"), "xxx"},
      {"Repeat", Repeat(2, "\xc4"), "\xc4\xc4"},
      {"Repeat", Repeat(0, "x"), ""},
      {"Find", std::to_string(Find("abcabc", "bc")), "2"},
      {"Find", std::to_string(Find("abc", "c")), "3"},
      {"Find", std::to_string(Find("OLD DELETED", "DELETED")), "5"},
      {"Find", std::to_string(Find("abc", "B")), "0"},
      {"Find", std::to_string(Find("ab", "abc")), "0"},
      {"Find", std::to_string(Find("", "a")), "0"},
      {"Find", std::to_string(Find(withZero, "b")), "3"},
      {"Overwrite", Overwritten("abcde", 2, "XY"), "aXYde"},
      {"Overwrite", Overwritten("abcde", 4, "XYZ"), "abcXY"},
      {"Overwrite", Overwritten("abcde", 5, "Z"), "abcdZ"},
      {"Overwrite", Overwritten("abcde", 1, ""), "abcde"},
      {"Overwrite", Overwritten("abcde", 1, "VWXYZ!"), "VWXYZ"},
      // programming errors give an empty text or no change, never a crash
      {"LeftPart", LeftPart("abc", -1), ""},
      {"RightPart", RightPart("abc", -1), ""},
      {"MiddlePart", MiddlePart("abc", 0, 2), ""},
      {"MiddlePart", MiddlePart("abc", 1, -1), ""},
      {"Blanks", Blanks(-2), ""},
      {"Repeat", Repeat(-1, "x"), ""},
      {"Repeat", Repeat(3, ""), ""},
      {"Overwrite", Overwritten("abc", 0, "X"), "abc"},
      {"Overwrite", Overwritten("abc", 4, "X"), "abc"},
  };
  for (const Case& c : cases) {
    // The calls were all made while the table was built, so the rule's name is what leads from a
    // failure back to its row.
    EXPECT_EQ(c.result, c.expected) << c.rule << " giving \"" << c.expected << "\"";
  }
}

}  // namespace
}  // namespace zolma
