// Exact conversions between decimal digits and binary floating point for the
// number rules, written out here so that neither program needs the C
// library's maths library: every result is the one the standard conversions
// give in the default rounding mode (to nearest, ties to even), bit for bit,
// whatever rounding mode the host is in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zolma {

// 2^exponent exactly: an infinity above the largest double, a subnormal
// below the smallest normal one and 0 below the smallest subnormal.
double PowerOfTwo(int exponent);

// The double nearest to digits x 10^scale, ties to even; an infinity when
// that is beyond the largest double, 0 when it is nearer 0 than the smallest
// subnormal. digits are '0' to '9' only; the first kMaxExactDigits of them
// are weighed exactly and any nonzero one after those counts as a sticky
// digit, which never changes the rounding.
inline constexpr std::size_t kMaxExactDigits = 800;
double NearestDouble(std::string_view digits, int scale);

// A positive finite float rounded to `count` significant decimal digits
// (1 to 9), ties to even: magnitude is about digits x 10^(exponent - count + 1),
// with 10^(count - 1) <= digits < 10^count. A carry into a new digit moves the
// exponent up, as printf's %e does.
struct RoundedDecimal {
  std::uint32_t digits = 0;
  int exponent = 0;
};
RoundedDecimal RoundToSignificantDigits(float magnitude, int count);

}  // namespace zolma
