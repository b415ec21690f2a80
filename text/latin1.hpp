// The PC character set on an 8-bit ISO 8859-1 terminal, which takes 128 to
// 159 as C1 controls: each CP437 byte as the Latin-1 byte that shows it, and
// a Latin-1 byte typed there as the CP437 byte it stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zolma {

// The Latin-1 byte that shows the CP437 byte: printable ASCII as it is; a
// letter or sign that Latin-1 also has (é, Ç, ñ, £, ¥, ½, «, ß, µ, ±, °, ...)
// as that character; a line of the box-drawing set as ASCII that keeps a
// frame aligned ('-' single across, '=' double across, '|' down, '+' at every
// corner, tee and crossing); byte 0 and the no-break space as a blank; any
// other glyph as '?'. Never a control: nothing below 32, 127 or 128 to 159.
std::uint8_t Latin1ForCp437(std::uint8_t byte);

// Appends Latin1ForCp437 of the byte: the call a terminal's output makes per
// cell, as AppendGlyph does for UTF-8 and CP437.
void AppendLatin1Glyph(std::string& out, std::uint8_t byte);

// A byte typed on such a terminal as the CP437 byte of the same character:
// ASCII as it is, a Latin-1 letter or sign that CP437 has as that byte (é is
// 0x82, ß 0xE1, the no-break space 0xFF). No value for a byte that types no
// CP437 character: a C1 control (128 to 159), a sign CP437 lacks (¤, ©, ®,
// ¾, À, Ã, Ø, Þ, ...), and ¶ and §, whose CP437 bytes are controls. The
// key decoder takes no value as it takes a UTF-8 character with no CP437
// byte: a beep, nothing typed. Bytes below 128 are for the decoder to read
// (Enter, Esc, sequences); they come back as they are.
std::optional<std::uint8_t> Cp437ForLatin1(std::uint8_t byte);

}  // namespace zolma
