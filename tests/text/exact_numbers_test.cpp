// The exact conversions against the standard library's own, which the
// programs no longer link: every result must be the same bits.
#include "text/exact_numbers.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace zolma {
namespace {

// The edges of the double range, where rounding turns into infinity above and into 0 below.
constexpr double kLargestDouble = std::numeric_limits<double>::max();
constexpr double kSmallestSubnormal = std::numeric_limits<double>::denorm_min();

// What from_chars makes of digits x 10^scale: the nearest double, an
// infinity when out of range above and 0 below.
double StandardNearest(std::string_view digits, int scale) {
  std::string text(digits);
  text.append("e").append(std::to_string(scale));
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars gives the same error for too large and too small and leaves value untouched, so the
  // direction has to be worked out from the digits.
  if (error == std::errc::result_out_of_range) {
    const std::size_t first = text.find_first_not_of('0');
    // The count of digits before the decimal point, leading zeros left out. "1" at scale 309 gives
    // 310, so infinity; "1" at scale -325 gives -324, so 0.
    const long long magnitude = static_cast<long long>(digits.size() - first) + scale;
    return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  EXPECT_EQ(error, std::errc()) << text;
  // Without this check a text read only in part would pass as a valid reference value.
  EXPECT_EQ(end, text.data() + text.size()) << text;
  return value;
}

// Comparing bits tells 0.0 from -0.0, which == takes as equal.
std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// A mismatch is only recorded and does not end the test, so the long random loops ask HasFailure
// themselves.
void ExpectSameAsStandard(std::string_view digits, int scale) {
  const double expected = StandardNearest(digits, scale);
  const double ours = NearestDouble(digits, scale);
  EXPECT_EQ(Bits(ours), Bits(expected)) << digits << "e" << scale << ": " << ours << " against " << expected;
}

// A decimal mantissa and exponent as separate parts: "1.5e-3" is 15 and -4.
struct Decimal {
  std::string digits;
  int scale = 0;
};

// Takes plain and exponent notation; without a letter the whole text is mantissa and the exponent
// stays 0. The point is dropped and each digit behind it lowers the scale by one: "1.5e-3" has one
// such digit, so -3 becomes -4.
Decimal FromScientific(std::string_view text) {
  Decimal decimal;
  const std::size_t letter = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, letter);
  int fractionDigits = 0;
  bool afterPoint = false;
  for (const char c : mantissa) {
    if (c == '.') {
      afterPoint = true;
    } else {
      decimal.digits.push_back(c);
      if (afterPoint) ++fractionDigits;
    }
  }
  int exponent = 0;
  if (letter != std::string_view::npos) {
    std::string_view written = text.substr(letter + 1);
    // from_chars accepts a minus sign but no plus sign, and would leave the exponent at 0 for
    // "+10".
    if (!written.empty() && written.front() == '+') written.remove_prefix(1);
    std::from_chars(written.data(), written.data() + written.size(), exponent);
  }
  decimal.scale = exponent - fractionDigits;
  return decimal;
}

// The exact decimal value of a double: all of its fraction digits.
constexpr int kAllFractionDigits = 1080;
std::string ExactFixed(double x) {
  // Each finite double is a multiple of 2^-1074, so 1074 fraction digits hold it exactly and 1080
  // leave room. The longest text has 309 digits, a point and 1080 more, 1390 characters in all,
  // which fits the buffer.
  std::string text(1500, '\0');
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), x, std::chars_format::fixed, kAllFractionDigits);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  return text;
}

// (a + b) / 2 for two fixed texts with kAllFractionDigits each, as digits
// and a scale: the point between two neighbouring doubles.
Decimal Midpoint(const std::string& a, const std::string& b) {
  // Without its point the text is a whole number counted in units of 10^-1080. Zeros in front
  // bring both numbers to the same width, so that equal indexes mean equal places.
  const auto digitsOf = [](const std::string& fixed, std::size_t width) {
    std::string digits = fixed;
    digits.erase(digits.find('.'), 1);
    return std::string(width - digits.size(), '0') + digits;
  };
  // The longer text loses its point and then gets at least two leading zeros, so the carry of the
  // addition cannot run out at the front.
  const std::size_t width = std::max(a.size(), b.size()) + 1;
  const std::string x = digitsOf(a, width);
  const std::string y = digitsOf(b, width);
  std::string sum(width, '0');
  int carry = 0;
  // The test comes before the decrement, so index 0 is still handled and the unsigned counter ends
  // the loop there.
  for (std::size_t i = width; i-- > 0;) {
    const int digit = (x[i] - '0') + (y[i] - '0') + carry;
    sum[i] = static_cast<char>('0' + digit % 10);
    carry = digit / 10;
  }
  // Halved with one more digit, so that nothing is lost.
  sum.push_back('0');
  std::string half(sum.size(), '0');
  int rest = 0;
  // Long division by two from the left. An odd sum needs the added zero: 3 becomes 30, and half of
  // that is 15 with the scale one lower.
  for (std::size_t i = 0; i < sum.size(); ++i) {
    const int value = rest * 10 + (sum[i] - '0');
    half[i] = static_cast<char>('0' + value / 2);
    rest = value % 2;
  }
  return {half, -(kAllFractionDigits + 1)};
}

// The halfway point above x, and points just below and just above it.
void ExpectHalfwayCasesSameAsStandard(double x) {
  const double next = std::nextafter(x, std::numeric_limits<double>::infinity());
  // Above the largest double comes infinity, which has no digits to average.
  if (!std::isfinite(next)) return;
  const Decimal halfway = Midpoint(ExactFixed(x), ExactFixed(next));
  SCOPED_TRACE(testing::Message() << "halfway above " << x);
  ExpectSameAsStandard(halfway.digits, halfway.scale);
  // The 21 added digits lower the scale by 21, so the halfway digits keep their places and the
  // value grows only by the final 1. It must round up.
  ExpectSameAsStandard(halfway.digits + "000000000000000000001", halfway.scale - 21);
  std::string below = halfway.digits;
  const std::size_t last = below.find_last_not_of('0');
  below.resize(last + 1);
  // The last digit that is not 0 can be lowered without borrowing. Followed by nines it gives a
  // value just under the halfway point: 125 becomes 124999...
  below.back() = static_cast<char>(below.back() - 1);
  below.append(40, '9');
  // The cut zeros raise the scale and the 40 nines lower it. For 12500 at scale -5, two zeros go,
  // so the new scale is -5 - 40 + 2 = -43 and 124 still begins at the first decimal place.
  ExpectSameAsStandard(below, halfway.scale - 40 + static_cast<int>(halfway.digits.size() - last - 1));
}

TEST(NearestDouble, TakesTheHardCasesAsTheStandardConversionDoes) {
  // 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even one,
  // 9007199254740992. The same number with a 1 far behind the point must go up to 9007199254740994
  // instead.
  const char* const cases[] = {
      "0", "1", "0.1", "0.5", "1e23", "8.589973e9", "7.2057594037927933e16", "9007199254740993",
      "9007199254740995", "9007199254740993.0000000000000000000000000001", "123456789012345678901234567890",
      // the ends of the range
      "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e308", "1e309",
      "2.2250738585072011e-308", "2.2250738585072012e-308", "2.2250738585072014e-308", "4.9406564584124654e-324",
      "2.4703282292062327e-324", "2.4703282292062328e-324", "7.4109846876186982e-324", "1e-324", "3e-324",
      "1e-400", "1e-1100", "9.9999999999999999e-325", "1e-323",
      // around 2^-1022, 2^63, 2^64 and 10^22
      "2.225073858507201136057409796709131975934819546351645648e-308", "9223372036854775807",
      "9223372036854775808.5", "18446744073709551615", "18446744073709551616", "1e22", "1e-22",
      "4.35679349e-300", "1.00000000000000011102230246251565404236316680908203125",
      "1.00000000000000011102230246251565404236316680908203124",
      "1.00000000000000011102230246251565404236316680908203126",
  };
  for (const char* text : cases) {
    const Decimal decimal = FromScientific(text);
    ExpectSameAsStandard(decimal.digits, decimal.scale);
  }
}

TEST(NearestDouble, TakesTheHalfwayPointsAsTheStandardConversionDoes) {
  const double cases[] = {
      1.0, 0.1, 1e22, 1e23, 3.0, 9007199254740992.0, kLargestDouble / 2, std::nextafter(kLargestDouble, 0.0),
      std::numeric_limits<double>::min(), std::nextafter(std::numeric_limits<double>::min(), 0.0),
      kSmallestSubnormal, 2 * kSmallestSubnormal, 0.0, 123456.789, 1e-300, 5e-310,
  };
  for (const double x : cases) ExpectHalfwayCasesSameAsStandard(x);
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937_64 random(20270103);
  for (int trial = 0; trial < 300; ++trial) {
    // Clearing the top bit makes the number non-negative, since digits and scale carry no sign.
    // The patterns of infinity and NaN remain and are skipped below.
    const double x = std::bit_cast<double>(random() & ~(std::uint64_t{1} << 63));
    if (std::isfinite(x)) ExpectHalfwayCasesSameAsStandard(x);
  }
}

TEST(NearestDouble, WeighsLongDigitRunsAndExponentLimits) {
  // 800 digits weighed exactly, then a sticky digit: a run just above a
  // halfway point stays above it however far the nonzero digit stands.
  const Decimal halfway = Midpoint(ExactFixed(1.0), ExactFixed(std::nextafter(1.0, 2.0)));
  const std::size_t lastDigit = halfway.digits.find_last_not_of('0');
  std::string digits = halfway.digits.substr(0, lastDigit + 1);
  // Each trailing zero cut off raises the scale by one, so the value stays the same. The leading
  // zeros erased next do not touch the scale.
  const int scale = halfway.scale + static_cast<int>(halfway.digits.size() - digits.size());
  digits.erase(0, digits.find_first_not_of('0'));
  const std::size_t length = digits.size();
  // Zeros fill the run up to 200 digits beyond kMaxExactDigits, and longScale falls by the same
  // number. The value is still the exact tie above 1.0, which goes to the even 1.0.
  digits.append(kMaxExactDigits + 200 - length, '0');
  const int longScale = scale - static_cast<int>(kMaxExactDigits + 200 - length);
  ExpectSameAsStandard(digits, longScale);
  // Only the very last digit changes, far behind those weighed exactly, yet it breaks the tie
  // upwards.
  digits.back() = '1';
  ExpectSameAsStandard(digits, longScale);
  EXPECT_EQ(NearestDouble(digits, longScale), std::nextafter(1.0, 2.0));

  ExpectSameAsStandard(std::string(790, '9'), -790);
  ExpectSameAsStandard(std::string(801, '9'), -1125);
  // The 801 nines at scale -492 come to nearly 10^309, beyond the largest double, so the result is
  // infinity.
  ExpectSameAsStandard(std::string(801, '9'), 308 - 800);
  ExpectSameAsStandard(std::string(801, '1'), -1125);
  ExpectSameAsStandard("1" + std::string(900, '0'), -1224);
  ExpectSameAsStandard("000000123", 0);
  ExpectSameAsStandard("1", 308);
  ExpectSameAsStandard("1", 309);
  ExpectSameAsStandard("1", -324);
  ExpectSameAsStandard("1", -325);
  // 2.5e-324 lies just above half of the smallest subnormal, about 2.47e-324, and so rounds up to
  // it, while 1e-324 falls to 0.
  ExpectSameAsStandard("25", -325);
  EXPECT_EQ(NearestDouble("1", 400), std::numeric_limits<double>::infinity());
  EXPECT_EQ(NearestDouble("1", -2000), 0.0);
  // A run without digits, or of zeros alone, is 0 whatever the scale.
  EXPECT_EQ(NearestDouble("", 5), 0.0);
  EXPECT_EQ(NearestDouble("0000", 5), 0.0);
}

TEST(NearestDouble, GivesTheStandardConversionOnRandomDecimals) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> shortCount(1, 25);
  std::uniform_int_distribution<int> longCount(26, 820);
  std::uniform_int_distribution<int> scale(-345, 320);
  for (int trial = 0; trial < 300000; ++trial) {
    // Mostly short runs, as typed; one in a hundred long.
    const int count = trial % 100 == 0 ? longCount(random) : shortCount(random);
    // The remainder maps 0 to 9 onto '1' to '9', so the run has no leading zero and count is its
    // true number of significant digits.
    std::string digits(1, static_cast<char>('1' + digit(random) % 9));
    for (int i = 1; i < count; ++i) digits.push_back(static_cast<char>('0' + digit(random)));
    // Taking count off places the size of the whole number in the range rather than its last
    // digit; otherwise long runs would mostly overflow.
    const int decimalScale = trial % 2 == 0 ? scale(random) : scale(random) - count;
    ExpectSameAsStandard(digits, decimalScale);
    // Ends at the first mismatch instead of printing one for each of the remaining trials.
    if (HasFailure()) return;
  }
  // Every double's shortest text reads back as that double.
  for (int trial = 0; trial < 100000; ++trial) {
    const double x = std::bit_cast<double>(random() & ~(std::uint64_t{1} << 63));
    if (!std::isfinite(x)) continue;
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific);
    const Decimal decimal = FromScientific(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
    ASSERT_EQ(Bits(NearestDouble(decimal.digits, decimal.scale)), Bits(x)) << text;
  }
}

TEST(PowerOfTwo, IsExactAcrossTheWholeRange) {
  // The range passes both ends: 2^-1074 is the last power above 0 and 2^1023 the last below
  // infinity, and beyond them ldexp gives 0 and infinity.
  for (int exponent = -1200; exponent <= 1200; ++exponent) {
    EXPECT_EQ(Bits(PowerOfTwo(exponent)), Bits(std::ldexp(1.0, exponent))) << exponent;
  }
}

// What to_chars writes for x with count significant digits: the digits
// without the point, and the exponent.
RoundedDecimal StandardRounding(float x, int count) {
  char text[64];
  // The precision counts digits behind the point, and one stands before it, hence count - 1.
  const auto result = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, count - 1);
  const std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
  RoundedDecimal rounded;
  const std::size_t letter = written.find('e');
  for (const char c : written.substr(0, letter)) {
    // The digits are gathered as one whole number: 1.234568e+07 gives digits 1234568 and exponent
    // 7, the power of the first digit.
    if (c != '.') rounded.digits = rounded.digits * 10 + static_cast<std::uint32_t>(c - '0');
  }
  std::string_view exponent = written.substr(letter + 1);
  if (exponent.front() == '+') exponent.remove_prefix(1);
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), rounded.exponent);
  return rounded;
}

void ExpectRoundedAsStandard(float x, int count) {
  const RoundedDecimal expected = StandardRounding(x, count);
  const RoundedDecimal ours = RoundToSignificantDigits(x, count);
  EXPECT_EQ(ours.digits, expected.digits) << x << " to " << count << " digits";
  EXPECT_EQ(ours.exponent, expected.exponent) << x << " to " << count << " digits";
}

TEST(RoundToSignificantDigits, TakesTheHardCasesAsToCharsDoes) {
  const float cases[] = {
      1, 0.1f, 0.5f, 10000005, 10000015, 10000025, 16777215, 16777216, 9999999.5f, 99999995.0f, 1e11f,
      9999998976.0f, 1.0000005f, 0.00001234565f, 123456.75f, 1234567.5f, 8388607.5f,
      std::numeric_limits<float>::max(), std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
      std::nextafter(std::numeric_limits<float>::min(), 0.0f), 3.4e38f, 1e-45f, 1.5e-45f, 7e-45f, 1e38f, 1e-38f,
  };
  for (const float x : cases) {
    for (int count = 1; count <= 9; ++count) ExpectRoundedAsStandard(x, count);
  }
}

TEST(RoundToSignificantDigits, BreaksEveryEightDigitTieToTheEvenDigit) {
  // The whole floats from 10^7 to 2^24 ending in 5 lie exactly halfway
  // between two numbers of seven digits.
  for (std::uint32_t whole = 10000005; whole < (1u << 24); whole += 10) {
    ExpectRoundedAsStandard(static_cast<float>(whole), 7);
    if (HasFailure()) return;
  }
}

TEST(RoundToSignificantDigits, GivesToCharsDigitsOnRandomFloats) {
  std::mt19937 random(20270103);
  for (int trial = 0; trial < 300000; ++trial) {
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(random() & 0x7FFFFFFFu));
    // Zero has no first significant digit, and infinity and NaN have no digits at all.
    if (!std::isfinite(x) || x == 0) continue;
    // Seven digits get nine trials in ten; every tenth trial steps through the counts 1 to 9, as
    // trial 20 takes 1 + 2 = 3.
    ExpectRoundedAsStandard(x, trial % 10 == 0 ? 1 + trial / 10 % 9 : 7);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace zolma
