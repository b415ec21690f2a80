#include "text/exact_numbers.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace zolma {
namespace {

// An unsigned whole number of fixed capacity, in 32-bit limbs, lowest first.
// The largest number the conversions make is under 2^2700 (801 digits, or a
// power of five of up to 1125 steps shifted to the other's length), so the
// capacity is never reached.
class BigNumber {
 public:
  static constexpr int kLimbs = 128;

  explicit BigNumber(std::uint32_t value = 0) {
    limbs_[0] = value;
    size_ = value != 0 ? 1 : 0;
  }

  bool IsZero() const { return size_ == 0; }

  int BitLength() const {
    if (size_ == 0) return 0;
    return (size_ - 1) * 32 + static_cast<int>(std::bit_width(limbs_[static_cast<std::size_t>(size_ - 1)]));
  }

  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend = 0) {
    std::uint64_t carry = addend;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t product = static_cast<std::uint64_t>(Limb(i)) * factor + carry;
      Limb(i) = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0 && size_ < kLimbs) {
      Limb(size_) = static_cast<std::uint32_t>(carry);
      ++size_;
    }
  }

  void MultiplyByPowerOfFive(int exponent) {
    constexpr std::uint32_t kFiveToThe13 = 1220703125;
    for (; exponent >= 13; exponent -= 13) MultiplyAdd(kFiveToThe13);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 5;
    if (rest != 1) MultiplyAdd(rest);
  }

  void ShiftLeft(int bits) {
    if (size_ == 0 || bits <= 0) return;
    const int limbShift = bits / 32;
    const int bitShift = bits % 32;
    int newSize = std::min(size_ + limbShift + 1, kLimbs);
    for (int i = newSize - 1; i >= limbShift; --i) {
      const int from = i - limbShift;
      std::uint32_t value = from < size_ ? Limb(from) << bitShift : 0;
      if (bitShift != 0 && from >= 1 && from - 1 < size_) value |= Limb(from - 1) >> (32 - bitShift);
      Limb(i) = value;
    }
    for (int i = 0; i < limbShift; ++i) Limb(i) = 0;
    size_ = newSize;
    Trim();
  }

  void ShiftRightOne() {
    for (int i = 0; i < size_; ++i) {
      const std::uint32_t high = i + 1 < size_ ? Limb(i + 1) << 31 : 0;
      Limb(i) = (Limb(i) >> 1) | high;
    }
    Trim();
  }

  // this -= other, where other <= this.
  void Subtract(const BigNumber& other) {
    std::int64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
      std::int64_t difference = static_cast<std::int64_t>(Limb(i)) - borrow -
                                (i < other.size_ ? static_cast<std::int64_t>(other.Limb(i)) : 0);
      borrow = difference < 0 ? 1 : 0;
      if (difference < 0) difference += std::int64_t{1} << 32;
      Limb(i) = static_cast<std::uint32_t>(difference);
    }
    Trim();
  }

  friend int Compare(const BigNumber& a, const BigNumber& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
      if (a.Limb(i) != b.Limb(i)) return a.Limb(i) < b.Limb(i) ? -1 : 1;
    }
    return 0;
  }

  // The 64 bits from the highest set bit down (the number's top bit is bit
  // 63 of the result), and whether any bit below them is set.
  std::uint64_t TopBits(bool& lowerBitsSet) const {
    const int length = BitLength();
    std::uint64_t top = 0;
    for (int bit = length - 1, taken = 0; taken < 64; --bit, ++taken) {
      top <<= 1;
      if (bit >= 0) top |= Bit(bit);
    }
    lowerBitsSet = false;
    const int below = length - 64;
    for (int i = 0; i < size_ && i * 32 < below; ++i) {
      const int bitsInLimb = std::min(32, below - i * 32);
      const std::uint32_t mask = bitsInLimb == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << bitsInLimb) - 1;
      if ((Limb(i) & mask) != 0) lowerBitsSet = true;
    }
    return top;
  }

 private:
  std::uint32_t& Limb(int i) { return limbs_[static_cast<std::size_t>(i)]; }
  std::uint32_t Limb(int i) const { return limbs_[static_cast<std::size_t>(i)]; }
  std::uint64_t Bit(int bit) const { return (Limb(bit / 32) >> (bit % 32)) & 1u; }
  void Trim() {
    while (size_ > 0 && Limb(size_ - 1) == 0) --size_;
  }

  std::array<std::uint32_t, kLimbs> limbs_{};
  int size_ = 0;
};

constexpr int kSignificandBits = std::numeric_limits<double>::digits;  // 53, the hidden bit included
constexpr int kSmallestExponent = -1074;                              // of the smallest subnormal, 2^-1074
constexpr int kExponentBias = 1075;                                    // biased field of kept x 2^q is q + 1075
constexpr int kInfiniteField = 2047;
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << (kSignificandBits - 1);

// The double nearest (top + f) x 2^exponent, where top has bit 63 set and f,
// a fraction below 1, is nonzero exactly when sticky is set; ties to even.
double RoundToDouble(std::uint64_t top, int exponent, bool sticky) {
  const int dropped = std::max(64 - kSignificandBits, kSmallestExponent - exponent);
  if (dropped > 64) return 0;  // below half the smallest subnormal
  std::uint64_t kept = 0;
  bool up = false;
  if (dropped == 64) {
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    up = top > kHalf || (top == kHalf && sticky);
  } else {
    kept = top >> dropped;
    const std::uint64_t rest = top & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    up = rest > half || (rest == half && (sticky || (kept & 1) != 0));
  }
  if (up) ++kept;
  int power = exponent + dropped;  // the value is kept x 2^power
  if (kept == kHiddenBit << 1) {
    kept >>= 1;
    ++power;
  }
  std::uint64_t bits = 0;
  if (kept >= kHiddenBit) {
    const int field = power + kExponentBias;
    if (field >= kInfiniteField) return std::numeric_limits<double>::infinity();
    bits = (static_cast<std::uint64_t>(field) << (kSignificandBits - 1)) | (kept - kHiddenBit);
  } else {
    bits = kept;  // a subnormal: the field is 0 and power is the smallest
  }
  return std::bit_cast<double>(bits);
}

BigNumber FromDecimalDigits(std::string_view digits) {
  BigNumber number;
  std::size_t at = 0;
  while (at < digits.size()) {
    const std::size_t chunk = std::min<std::size_t>(9, digits.size() - at);
    std::uint32_t value = 0;
    std::uint32_t scale = 1;
    for (std::size_t i = 0; i < chunk; ++i) {
      value = value * 10 + static_cast<std::uint32_t>(digits[at + i] - '0');
      scale *= 10;
    }
    number.MultiplyAdd(scale, value);
    at += chunk;
  }
  return number;
}

// The first `bits` bits of numerator / denominator (bits <= 32), the
// quotient being below 2^bits; the remainder is left in numerator.
std::uint32_t SmallQuotient(BigNumber& numerator, const BigNumber& denominator, int bits) {
  BigNumber shifted = denominator;
  shifted.ShiftLeft(bits - 1);
  std::uint32_t quotient = 0;
  for (int i = bits - 1; i >= 0; --i) {
    quotient <<= 1;
    if (Compare(numerator, shifted) >= 0) {
      numerator.Subtract(shifted);
      quotient |= 1;
    }
    shifted.ShiftRightOne();
  }
  return quotient;
}

constexpr std::uint32_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};

}  // namespace

double PowerOfTwo(int exponent) {
  constexpr int kLargest = 1023;
  constexpr int kSmallestNormal = -1022;
  if (exponent > kLargest) return std::numeric_limits<double>::infinity();
  if (exponent < kSmallestExponent) return 0;
  if (exponent < kSmallestNormal) return std::bit_cast<double>(std::uint64_t{1} << (exponent - kSmallestExponent));
  return std::bit_cast<double>(static_cast<std::uint64_t>(exponent + 1023) << (kSignificandBits - 1));
}

double NearestDouble(std::string_view digits, int scale) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return 0;
  digits.remove_prefix(first);
  std::int64_t power = scale;
  const std::size_t last = digits.find_last_not_of('0');
  power += static_cast<std::int64_t>(digits.size() - last - 1);
  digits = digits.substr(0, last + 1);

  // Digits beyond those weighed stand for one more nonzero digit: the value
  // then lies strictly between the same two neighbours of the cut number
  // and its halfway points, so it rounds the same way.
  std::array<char, kMaxExactDigits + 1> cut{};
  if (digits.size() > kMaxExactDigits) {
    std::copy_n(digits.begin(), kMaxExactDigits, cut.begin());
    cut[kMaxExactDigits] = '1';
    power += static_cast<std::int64_t>(digits.size() - kMaxExactDigits - 1);
    digits = std::string_view(cut.data(), cut.size());
  }

  // value is in [10^(n - 1 + power), 10^(n + power)); 10^309 is beyond the
  // largest double and 10^-324 below half the smallest subnormal.
  const std::int64_t count = static_cast<std::int64_t>(digits.size());
  if (count - 1 + power > 308) return std::numeric_limits<double>::infinity();
  if (count + power < -324) return 0;

  BigNumber numerator = FromDecimalDigits(digits);
  bool sticky = false;
  if (power >= 0) {
    // digits x 5^power x 2^power: a whole number, read off its top bits.
    numerator.MultiplyByPowerOfFive(static_cast<int>(power));
    const std::uint64_t top = numerator.TopBits(sticky);
    return RoundToDouble(top, numerator.BitLength() - 64 + static_cast<int>(power), sticky);
  }

  // digits / (5^t x 2^t): the quotient's first 64 bits by long division.
  const int t = static_cast<int>(-power);
  BigNumber denominator(1);
  denominator.MultiplyByPowerOfFive(t);
  int shift = numerator.BitLength() - denominator.BitLength();  // the quotient is about 2^shift
  if (shift >= 0) {
    denominator.ShiftLeft(shift);
  } else {
    numerator.ShiftLeft(-shift);
  }
  if (Compare(numerator, denominator) < 0) {
    numerator.ShiftLeft(1);
    --shift;
  }
  // Now 1 <= numerator / denominator < 2.
  std::uint64_t top = 0;
  for (int bit = 0; bit < 64; ++bit) {
    top <<= 1;
    if (Compare(numerator, denominator) >= 0) {
      numerator.Subtract(denominator);
      top |= 1;
    }
    numerator.ShiftLeft(1);
  }
  sticky = !numerator.IsZero();
  return RoundToDouble(top, shift - 63 - t, sticky);
}

RoundedDecimal RoundToSignificantDigits(float magnitude, int count) {
  count = std::clamp(count, 1, 9);
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(magnitude);
  const std::uint32_t field = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  const std::uint32_t whole = field == 0 ? fraction : fraction | 0x800000;
  const int binaryExponent = field == 0 ? -149 : static_cast<int>(field) - 150;
  if (whole == 0) return {};

  // magnitude = numerator / denominator exactly.
  BigNumber numerator(whole);
  BigNumber denominator(1);
  if (binaryExponent >= 0) {
    numerator.ShiftLeft(binaryExponent);
  } else {
    denominator.ShiftLeft(-binaryExponent);
  }

  // The decimal exponent as the binary one gives it, floor(log2 x log10 2):
  // floor(log10) or one below it, which the comparisons below put right.
  const std::int64_t log2 = binaryExponent + static_cast<int>(std::bit_width(whole)) - 1;
  constexpr std::int64_t kLog10Of2 = 301029996;  // x 10^-9
  constexpr std::int64_t kUnit = 1000000000;
  const std::int64_t product = log2 * kLog10Of2;
  int exponent = static_cast<int>(product >= 0 ? product / kUnit : -((-product + kUnit - 1) / kUnit));
  const int shiftDigits = count - 1 - exponent;  // scale by 10^shiftDigits
  if (shiftDigits >= 0) {
    numerator.MultiplyByPowerOfFive(shiftDigits);
    numerator.ShiftLeft(shiftDigits);
  } else {
    denominator.MultiplyByPowerOfFive(-shiftDigits);
    denominator.ShiftLeft(-shiftDigits);
  }
  BigNumber limit = denominator;
  limit.MultiplyAdd(kPowersOfTen[count - 1]);
  if (Compare(numerator, limit) < 0) {
    numerator.MultiplyAdd(10);
    --exponent;
  } else {
    limit.MultiplyAdd(10);
    if (Compare(numerator, limit) >= 0) {
      denominator.MultiplyAdd(10);
      ++exponent;
    }
  }

  std::uint32_t digits = SmallQuotient(numerator, denominator, 30);
  numerator.ShiftLeft(1);  // twice the remainder, against the denominator
  const int half = Compare(numerator, denominator);
  if (half > 0 || (half == 0 && (digits & 1) != 0)) ++digits;
  if (digits == kPowersOfTen[count]) {
    digits = kPowersOfTen[count - 1];
    ++exponent;
  }
  return {digits, exponent};
}

}  // namespace zolma
