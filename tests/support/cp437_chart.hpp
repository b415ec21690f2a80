// The PC character set as the code page 437 chart shows it: one row of the
// chart per line, written from the chart and not from the program's table,
// so that a glyph the program gets wrong stands out against it. Byte 0 shows
// as a blank; 1 to 31 and 127 are the glyphs the PC showed for them.
#pragma once

#include <cstdint>
#include <string_view>

namespace zolma::testing {

inline constexpr std::u32string_view kCp437Chart =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    U" !\"#$%&'()*+,-./"
    U"0123456789:;<=>?"
    U"@ABCDEFGHIJKLMNO"
    U"PQRSTUVWXYZ[\\]^_"
    U"`abcdefghijklmno"
    U"pqrstuvwxyz{|}~⌂"
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

static_assert(kCp437Chart.size() == 256, "sixteen rows of sixteen");

inline char32_t ChartGlyph(std::uint8_t byte) { return kCp437Chart[byte]; }

}  // namespace zolma::testing
