#include "text/text_rules.hpp"

#include "text/exact_numbers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace zolma {
namespace {

constexpr double kLargestDouble = std::numeric_limits<double>::max();

// A decimal with more significant digits than this is cut here and marked
// by one more nonzero digit. No double or halfway point between two doubles
// needs more than 767 digits, so the cut never changes how the value rounds,
// and the conversion stays linear however long the typed number is.
constexpr std::size_t kKeptDigits = kMaxExactDigits;

// Far beyond any exponent that matters, and far from overflowing int64 when
// the position of the decimal point is added.
constexpr std::int64_t kExponentCap = 1'000'000'000;

// With an exponent above these, 0.digits x 10^exponent is beyond every
// double; below them, it is less than half the smallest one.
constexpr std::int64_t kOverflowExponent = 310;
constexpr std::int64_t kUnderflowExponent = -330;

// Bits that a binary value of hexadecimal or octal digits may have before
// it is beyond the largest double (2^1024 and up).
constexpr std::size_t kMaxBinaryDigits = 1024;
constexpr int kMantissaBits = std::numeric_limits<double>::digits;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }
bool IsTypeMark(char c) { return c == '!' || c == '#'; }

int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

double HeldInRange(double value) {
  if (std::isinf(value)) return std::copysign(kLargestDouble, value);
  return value;
}

// The value 0.digits x 10^exponent, digits without leading zeros.
double DecimalValue(const std::string& digits, std::int64_t exponent) {
  if (digits.empty()) return 0;
  if (exponent > kOverflowExponent) return kLargestDouble;
  if (exponent < kUnderflowExponent) return 0;
  // Fifteen digits are a whole number a double holds exactly, as it holds the
  // powers of ten up to 10^22: one multiplication or division of the two is
  // then rounded once, to the same nearest double the conversion gives.
  constexpr std::size_t kExactDigits = 15;
  constexpr std::int64_t kExactPower = 22;
  const std::int64_t scale = exponent - static_cast<std::int64_t>(digits.size());
  if (digits.size() <= kExactDigits && scale >= -kExactPower && scale <= kExactPower) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::uint64_t whole = 0;
    for (const char c : digits) whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    const double value = static_cast<double>(whole);
    return scale >= 0 ? value * kPowers[scale] : value / kPowers[-scale];
  }
  return HeldInRange(NearestDouble(digits, static_cast<int>(scale)));
}

// The unsigned value of digits that carry bitsPerDigit bits each, rounded to
// the nearest double (ties to even) in one step, so that long runs of digits
// neither lose exactness nor overflow.
double BinaryDigitsValue(std::string_view digits, int bitsPerDigit) {
  std::uint64_t mantissa = 0;
  int mantissaBits = 0;
  std::size_t droppedBits = 0;
  bool roundBit = false;
  bool stickyBit = false;
  for (const char c : digits) {
    const int digit = HexDigitValue(c);
    for (int shift = bitsPerDigit - 1; shift >= 0; --shift) {
      const bool bit = (digit >> shift) & 1;
      if (mantissaBits == 0 && !bit) continue;
      if (mantissaBits < kMantissaBits) {
        mantissa = (mantissa << 1) | static_cast<std::uint64_t>(bit);
        ++mantissaBits;
      } else {
        if (droppedBits == 0) {
          roundBit = bit;
        } else {
          stickyBit = stickyBit || bit;
        }
        ++droppedBits;
      }
    }
  }
  if (static_cast<std::size_t>(mantissaBits) + droppedBits > kMaxBinaryDigits) return kLargestDouble;
  if (roundBit && (stickyBit || (mantissa & 1) != 0)) ++mantissa;
  // A whole number of at most 53 bits times a power of two: exact, unless
  // it is beyond the largest double.
  return HeldInRange(static_cast<double>(mantissa) * PowerOfTwo(static_cast<int>(droppedBits)));
}

// &H and hex digits, or & (optionally O) and octal digits; text[at] is the &.
NumberScan ScanRadixNumber(std::string_view text, std::size_t at) {
  std::size_t first = at + 1;
  bool hex = false;
  if (first < text.size() && (text[first] == 'H' || text[first] == 'h')) {
    hex = true;
    ++first;
  } else if (first < text.size() && (text[first] == 'O' || text[first] == 'o')) {
    ++first;
  }
  std::size_t end = first;
  while (end < text.size() && (hex ? HexDigitValue(text[end]) >= 0 : IsOctalDigit(text[end]))) ++end;
  NumberScan scan;
  if (end == first) return scan;
  scan.value = BinaryDigitsValue(text.substr(first, end - first), hex ? 4 : 3);
  if (end < text.size() && IsTypeMark(text[end])) ++end;
  scan.end = end;
  scan.found = true;
  return scan;
}

// Digits, blanks between them skipped, accumulated into the exponent with
// saturation; `end` moves behind the last digit taken.
std::int64_t ScanExponentDigits(std::string_view text, std::size_t& end) {
  std::int64_t exponent = 0;
  for (std::size_t next = SkipBlanks(text, end); next < text.size() && IsDigit(text[next]);
       next = SkipBlanks(text, end)) {
    exponent = std::min(exponent * 10 + (text[next] - '0'), kExponentCap);
    end = next + 1;
  }
  return exponent;
}

// Sign, digits with one point, exponent and type mark, with blanks between
// any of them; text[at] is the first character after the leading blanks.
NumberScan ScanDecimalNumber(std::string_view text, std::size_t at) {
  NumberScan scan;
  std::size_t end = at;
  bool negative = false;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) {
    negative = text[end] == '-';
    ++end;
  }

  std::string digits;  // significant digits: no leading zeros, cut at kKeptDigits
  bool droppedNonzero = false;
  std::int64_t exponent = 0;  // of 0.digits
  bool anyDigit = false;
  bool seenPoint = false;
  for (;;) {
    const std::size_t next = SkipBlanks(text, end);
    if (next >= text.size()) break;
    const char c = text[next];
    if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else if (IsDigit(c)) {
      anyDigit = true;
      if (digits.empty() && c == '0') {
        if (seenPoint) --exponent;
      } else {
        if (digits.size() < kKeptDigits) {
          digits.push_back(c);
        } else if (c != '0') {
          droppedNonzero = true;
        }
        if (!seenPoint) ++exponent;
      }
    } else {
      break;
    }
    end = next + 1;
  }
  if (!anyDigit) return scan;
  if (droppedNonzero) digits.push_back('1');

  // An exponent letter counts only when digits follow it.
  std::size_t letter = SkipBlanks(text, end);
  if (letter < text.size() && (text[letter] == 'E' || text[letter] == 'e' || text[letter] == 'D' ||
                               text[letter] == 'd')) {
    std::size_t exponentEnd = SkipBlanks(text, letter + 1);
    bool negativeExponent = false;
    if (exponentEnd < text.size() && (text[exponentEnd] == '+' || text[exponentEnd] == '-')) {
      negativeExponent = text[exponentEnd] == '-';
      ++exponentEnd;
    } else {
      exponentEnd = letter + 1;
    }
    const std::size_t digitsStart = exponentEnd;
    const std::int64_t written = ScanExponentDigits(text, exponentEnd);
    if (exponentEnd != digitsStart) {
      exponent += negativeExponent ? -written : written;
      end = exponentEnd;
    }
  }

  const std::size_t mark = SkipBlanks(text, end);
  if (mark < text.size() && IsTypeMark(text[mark])) end = mark + 1;

  const double magnitude = DecimalValue(digits, exponent);
  // A zero keeps no sign: the board's numbers have no negative zero.
  scan.value = negative && magnitude != 0 ? -magnitude : magnitude;
  scan.end = end;
  scan.found = true;
  return scan;
}

}  // namespace

NumberScan ScanNumber(std::string_view text, std::size_t start) {
  if (start > text.size()) return NumberScan{0, start, false};
  const std::size_t at = SkipBlanks(text, start);
  NumberScan scan = at < text.size() && text[at] == '&' ? ScanRadixNumber(text, at)
                                                        : ScanDecimalNumber(text, at);
  if (!scan.found) scan.end = start;
  return scan;
}

std::string NumberText(float x) {
  if (std::isnan(x)) return " 0";
  if (std::isinf(x)) x = std::copysign(std::numeric_limits<float>::max(), x);
  if (x == 0) return " 0";

  // A whole number below 10^7 has at most seven digits and is written as
  // they are: the common case of a usage count, without the rounding below.
  if (std::fabs(x) < 1e7f && x == std::trunc(x)) {
    char whole[16];
    whole[0] = x < 0 ? '-' : ' ';
    const auto end = std::to_chars(whole + 1, whole + sizeof whole,
                                   static_cast<std::int32_t>(std::fabs(x))).ptr;
    return std::string(whole, static_cast<std::size_t>(end - whole));
  }

  // Seven significant digits, correctly rounded (an exact tie, which only a
  // float of eight digits ending in 5 can be, goes to the even digit).
  constexpr int kSignificantDigits = 7;
  const RoundedDecimal rounded = RoundToSignificantDigits(std::fabs(x), kSignificantDigits);
  char sevenDigits[kSignificantDigits];
  std::uint32_t rest = rounded.digits;
  for (int i = kSignificantDigits - 1; i >= 0; --i) {
    sevenDigits[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  std::string digits(sevenDigits, kSignificantDigits);
  const int leadExponent = rounded.exponent;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  // x = digits x 10^e, with n digits
  const int n = static_cast<int>(digits.size());
  const int e = leadExponent - n + 1;
  const std::string_view digitView(digits);
  std::string text = x < 0 ? "-" : " ";
  if (e >= -7 && e <= 7 && n + e <= 7) {
    const int whole = n + e;
    if (e >= 0) {
      text.append(digitView).append(static_cast<std::size_t>(e), '0');
    } else if (whole > 0) {
      text.append(digitView.substr(0, static_cast<std::size_t>(whole)))
          .append(1, '.')
          .append(digitView.substr(static_cast<std::size_t>(whole)));
    } else {
      text.append(1, '.').append(static_cast<std::size_t>(-whole), '0').append(digitView);
    }
    return text;
  }
  text.append(1, digits[0]);
  if (n > 1) text.append(1, '.').append(digitView.substr(1));
  text.append(leadExponent < 0 ? "E-" : "E+");
  const int magnitude = std::abs(leadExponent);
  if (magnitude < 10) text.append(1, '0');
  text.append(std::to_string(magnitude));
  return text;
}

float RoundHalfEven(float x) {
  constexpr float kWholeFrom = 8388608.0f;  // 2^23: every float from here on is whole
  if (!(x < kWholeFrom && x > -kWholeFrom)) return x;
  const std::int32_t whole = static_cast<std::int32_t>(x);  // toward zero
  const float rest = x - static_cast<float>(whole);         // exact
  std::int32_t rounded = whole;
  if (rest > 0.5f || (rest == 0.5f && (whole & 1) != 0)) ++rounded;
  if (rest < -0.5f || (rest == -0.5f && (whole & 1) != 0)) --rounded;
  const float result = static_cast<float>(rounded);
  return std::signbit(x) ? -std::fabs(result) : result;
}

double RoundHalfEven(double x) {
  constexpr double kWholeFrom = 4503599627370496.0;  // 2^52
  if (!(x < kWholeFrom && x > -kWholeFrom)) return x;
  const std::int64_t whole = static_cast<std::int64_t>(x);
  const double rest = x - static_cast<double>(whole);
  std::int64_t rounded = whole;
  if (rest > 0.5 || (rest == 0.5 && (whole & 1) != 0)) ++rounded;
  if (rest < -0.5 || (rest == -0.5 && (whole & 1) != 0)) --rounded;
  const double result = static_cast<double>(rounded);
  return std::signbit(x) ? -std::fabs(result) : result;
}

double TextValue(std::string_view text) {
  const NumberScan scan = ScanNumber(text);
  return scan.found ? scan.value : 0;
}

std::string UpperCase(std::string_view s) {
  std::string upper(s);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string TrimLeft(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string TrimRight(std::string_view s) {
  const std::size_t last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string LeftPart(std::string_view s, int count) {
  if (count <= 0) return {};
  return std::string(s.substr(0, static_cast<std::size_t>(count)));
}

std::string RightPart(std::string_view s, int count) {
  if (count <= 0) return {};
  const std::size_t n = std::min(s.size(), static_cast<std::size_t>(count));
  return std::string(s.substr(s.size() - n));
}

std::string MiddlePart(std::string_view s, int position, int count) {
  if (position < 1 || count <= 0 || static_cast<std::size_t>(position) > s.size()) return {};
  return std::string(s.substr(static_cast<std::size_t>(position) - 1, static_cast<std::size_t>(count)));
}

std::string Blanks(int count) { return Repeat(count, " "); }

std::string Repeat(int count, std::string_view c) {
  if (count <= 0 || c.empty()) return {};
  return std::string(static_cast<std::size_t>(count), c.front());
}

int Find(std::string_view s, std::string_view target) {
  // Only a position inside s counts, so an empty target is at 1 of a
  // nonempty text and nowhere in an empty one.
  const std::size_t at = s.find(target);
  if (at == std::string_view::npos || at >= s.size()) return 0;
  return static_cast<int>(at) + 1;
}

void Overwrite(std::string& s, int position, std::string_view replacement) {
  if (position < 1 || static_cast<std::size_t>(position) > s.size()) return;
  const std::size_t from = static_cast<std::size_t>(position) - 1;
  const std::size_t n = std::min(replacement.size(), s.size() - from);
  s.replace(from, n, replacement.substr(0, n));
}

}  // namespace zolma
