// Text and number rules shared by every part of both programs. Texts are byte
// strings of CP437 characters; positions are 1-based, lengths count bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zolma {

// The result of reading the number syntax from some position of a text:
// an optional sign, digits with at most one point, an optional exponent of
// E or D; blanks (32, 9, 10, 13) between these are skipped. Or &H and hex
// digits, or & (optionally O) and octal digits. One trailing ! or # is taken.
//
// - A number needs at least one digit: a lone sign or point, letters, an
//   empty or blank text, "&" or "&H" without digits find nothing. There is
//   no sign before the & forms, and no blank inside them.
// - An exponent letter belongs to the number only when digits follow it
//   ("1E" and "1E+" end behind the 1).
// - In the decimal form blanks may also stand before the ! or # ("12 !");
//   in the & forms the mark must follow the last digit at once.
// - Blanks after the number are not consumed: `end` stands behind its last
//   digit (or its mark), so "12  " ends at 2. A caller that allows only
//   blanks after the number skips them itself.
// - The & forms give the unsigned value of their digits (&HFFFF is 65535).
// - Decimal values are the nearest double to the digits as written, however
//   many there are. A zero is always +0, "-0" included; a value too small
//   for a double is 0.
struct NumberScan {
  double value = 0;     // never an infinity or NaN: held at the largest double of its sign
  std::size_t end = 0;  // index just behind the last character that belongs to the number; start when none
  bool found = false;   // false when no number stands at the start position
};

// Reads the number syntax from text[start...]; leading blanks are skipped.
NumberScan ScanNumber(std::string_view text, std::size_t start = 0);

// The single-precision number as text: a blank or "-", then seven significant
// digits at most, E notation where the plain form would not fit. An infinity
// is written as the largest float of its sign and a NaN as " 0", so that the
// text always reads back as a number.
std::string NumberText(float x);

// The nearest whole number, halves to the even one (door numbers typed as
// 2.5 and 3.5 both come to an even door); the sign is kept, so -0.3 gives
// -0. Infinities and NaNs come back as they are. The same in any rounding
// mode of the host.
float RoundHalfEven(float x);
double RoundHalfEven(double x);

// The value of the number at the start of the text (after blanks), 0 when none.
double TextValue(std::string_view text);

std::string UpperCase(std::string_view s);   // a to z only
std::string TrimLeft(std::string_view s);    // blanks (32) only
std::string TrimRight(std::string_view s);   // blanks (32) only

// Callers pass no negative count, no position below 1 and no empty c; if one
// does, the result is empty (Overwrite changes nothing) rather than a crash.
// Overwrite never changes the length of s and does nothing for a position
// behind its end.
std::string LeftPart(std::string_view s, int count);
std::string RightPart(std::string_view s, int count);
std::string MiddlePart(std::string_view s, int position, int count);
std::string Blanks(int count);
std::string Repeat(int count, std::string_view c);
int Find(std::string_view s, std::string_view target);  // 1-based, 0 when absent
void Overwrite(std::string& s, int position, std::string_view replacement);

}  // namespace zolma
