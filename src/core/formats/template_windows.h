// The 33 template windows: named groups of mode-image bytes that the user
// marks CLONE or NOCLONE as one unit, and the one operation that turns a
// window's flag into clone-mask bytes.
#pragma once

#include <cstdint>

constexpr int window_count = 33;
constexpr int window_name_width = 55;

// The window's name padded with blanks to 55 characters; "" outside 0..32.
const char* window_name(int window);

// The window's byte offsets, ascending; count 0 outside 0..32.
struct window_bytes {
  const uint16_t* offsets;
  int count;
};
window_bytes window_byte_set(int window);

// The window whose byte set holds the mode-image offset; -1 for an offset
// that belongs to no window (the title among them) or lies outside 0..517.
int window_of_offset(int offset);

// Stores the low 8 bits of window_flags[window] into every mask byte of the
// window; nothing for numbers outside 0..32.
void apply_window_to_mask(int16_t window);
