// CP437 texts as UTF-8 and back, exactly: for files that other programs
// (spreadsheets, scripts) read and write in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace zolma {

// Each byte as its glyph (Cp437Glyph) in UTF-8; byte 0, whose glyph is a
// blank like byte 32's, as U+0000, so that every byte comes back as it was.
std::string Cp437ToUtf8(std::string_view cp437);

struct Utf8ToCp437Result {
  std::string text;     // the CP437 bytes; complete only without a problem
  std::string problem;  // empty when every character was converted
};

// The bytes whose glyphs the characters are (U+0000 as byte 0). A byte
// sequence that is not UTF-8, or a character without a glyph in CP437, is
// the problem: "\"€\" (U+20AC) is not in code page 437".
Utf8ToCp437Result Utf8ToCp437(std::string_view utf8);

}  // namespace zolma
