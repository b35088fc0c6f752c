// How the bytes of a name are shown: each character of valid UTF-8 as that
// character, and every other byte (a control character, a byte that is not
// valid UTF-8) as the code page 437 glyph of the byte, so that no byte of a
// name ever acts as a control. A name's width on the screen is its count of
// pieces: one cell for each character and for each byte shown as a glyph.
#pragma once

#include <cstddef>
#include <cstdint>

struct name_piece {
  int length;          // the bytes of the name it stands for, 1 to 4
  char32_t character;  // the character, or the byte itself when shown as a glyph
  bool is_character;   // false: one byte shown as its glyph
};

// The piece at the start of the n bytes at text (n at least 1).
name_piece next_name_piece(const char* text, size_t n);

// The cells name takes on the full screen.
int name_width(const char* name);
