// Code page 437 as the screens store it, and how each byte is shown on a
// modern terminal: the Unicode glyph of every code, a readable ASCII stand-in
// for terminals whose character set is not UTF-8, and the UTF-8 text of a
// glyph. Nothing here ever yields a control character.
#pragma once

#include <cstdint>
#include <string>

// The Unicode glyph of a code page 437 byte (0 shows as a blank).
char32_t cp437_glyph(uint8_t code);

// The code page 437 byte that shows a Unicode character: its own code where
// code page 437 has the character, else '?'.
uint8_t cp437_code_of(char32_t character);

// A printable ASCII character standing for the byte: itself for 32..126,
// "+ - | =" for the frame and box pieces, '>' for the mark (16), the bare
// letter for accented ones, '?' where nothing fits.
char cp437_ascii(uint8_t code);

// The UTF-8 bytes of one Unicode character.
std::string utf8_of(char32_t glyph);

// A byte shown as its glyph, never as a control: 32..126 as they are, every
// other byte as its glyph in UTF-8, or "?" off UTF-8.
std::string glyph_text(uint8_t code, bool utf8);

// Each byte as its own glyph, in UTF-8: a value text as --show prints it.
std::string glyphs_in_utf8(const std::string& text);

// What the plain stream writes for one output byte: 32..126 as they are,
// 10, 13, 8 and 7 as those control bytes, and every other byte as its glyph
// in UTF-8, or "?" when the terminal's character set is not UTF-8.
std::string plain_stream_text(uint8_t code, bool utf8);
