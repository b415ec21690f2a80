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
struct NumberScan {
  double value = 0;     // never an infinity or NaN: held at the largest double of its sign
  std::size_t end = 0;  // index just behind the last character that belongs to the number
  bool found = false;   // false when no number stands at the start position
};

// Reads the number syntax from text[start...]; leading blanks are skipped.
NumberScan ScanNumber(std::string_view text, std::size_t start = 0);

// The single-precision number as text: a blank or "-", then seven significant
// digits at most, E notation where the plain form would not fit.
std::string NumberText(float x);

// The value of the number at the start of the text (after blanks), 0 when none.
double TextValue(std::string_view text);

std::string UpperCase(std::string_view s);   // a to z only
std::string TrimLeft(std::string_view s);    // blanks (32) only
std::string TrimRight(std::string_view s);   // blanks (32) only

std::string LeftPart(std::string_view s, int count);
std::string RightPart(std::string_view s, int count);
std::string MiddlePart(std::string_view s, int position, int count);
std::string Blanks(int count);
std::string Repeat(int count, std::string_view c);
int Find(std::string_view s, std::string_view target);  // 1-based, 0 when absent
void Overwrite(std::string& s, int position, std::string_view replacement);

}  // namespace zolma
