#include "ui/console/name_text.h"

#include <cstring>

namespace {

bool continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The bytes a lead byte starts, with the range its second byte must lie in
// (overlong forms, surrogates and code points past U+10FFFF excluded); 0
// for a byte that starts no sequence of two or more.
int sequence_length(uint8_t lead, uint8_t* low, uint8_t* high) {
  *low = 0x80;
  *high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (lead == 0xE0) *low = 0xA0;
    if (lead == 0xED) *high = 0x9F;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (lead == 0xF0) *low = 0x90;
    if (lead == 0xF4) *high = 0x8F;
    return 4;
  }
  return 0;
}

// Control characters never show as themselves: C0, DEL and C1.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

name_piece next_name_piece(const char* text, size_t n) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(text);
  name_piece glyph{1, b[0], false};
  if (b[0] < 0x80) return {1, b[0], !is_control(b[0])};
  uint8_t low, high;
  int length = sequence_length(b[0], &low, &high);
  if (length == 0 || static_cast<size_t>(length) > n || b[1] < low || b[1] > high) return glyph;
  char32_t c = b[0] & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (!continuation(b[i])) return glyph;
    c = (c << 6) | (b[i] & 0x3F);
  }
  if (is_control(c)) return glyph;
  return {length, c, true};
}

int name_width(const char* name) {
  size_t left = std::strlen(name);
  int width = 0;
  while (left > 0) {
    size_t step = static_cast<size_t>(next_name_piece(name, left).length);
    name += step;
    left -= step;
    ++width;
  }
  return width;
}
