/*
 * Turns a window's stored bytes into display text and moves them on by one key press. Both
 * functions branch on the kind in the window's table entry, which also says where the bytes lie.
 * Switches and choices store an index into their words, a percentage is one signed byte, and a
 * digit field is spread over several bytes.
 */
#include "core/values/value_texts.h"

#include <cstdio>

#include "core/values/digit_fields.h"

namespace {

// The digit bytes as stored, with the point of a frequency; whoever shows
// the text shows each byte as its glyph. A 0 would end the text, so it is
// the blank that is its glyph.
void digits_text(const uint8_t* image, const digit_field& field, char (&text)[value_text_size]) {
  int n = 0;
  for (int i = 0; i < field.digits; ++i) {
    // Five digits mean a frequency, with its point after the third: 12150 becomes 121.50, which
    // with its NUL takes 7 of the 10 characters.
    if (field.digits == 5 && i == 3) text[n++] = '.';
    uint8_t digit = image[field.offsets[i]];
    text[n++] = static_cast<char>(digit == 0 ? ' ' : digit);
  }
  text[n] = '\0';
}

}  // namespace

bool window_value_text(int16_t window, const uint8_t* image, char (&text)[value_text_size]) {
  text[0] = '\0';
  const window_value& value = window_value_of(window);
  switch (value.kind) {
    case value_kind::on_off:
    case value_kind::choice:
      // The byte is an index into words, so with three words a 3 is already outside; text was
      // emptied above.
      if (image[value.offset] >= value.word_count) return false;
      std::snprintf(text, sizeof text, "%s", value.words[image[value.offset]]);
      return true;
    case value_kind::percentage:
      // The byte is read as signed: 5 gives "  5%" and 0xFF gives " -1%".
      std::snprintf(text, sizeof text, "%3d%%", static_cast<int8_t>(image[value.offset]));
      return true;
    case value_kind::digit_field: digits_text(image, *value.field, text); return true;
    case value_kind::none: return false;
  }
  return false;
}

void step_window_value(int16_t window, value_step step, uint8_t* image) {
  const window_value& value = window_value_of(window);
  switch (value.kind) {
    case value_kind::on_off:
      // Swaps 0 and 1 whichever key was pressed; a larger byte is left alone.
      if (image[value.offset] <= 1) image[value.offset] ^= 1;
      break;
    case value_kind::choice:
      // Moves forward for every step, down included: with six words, 5 wraps to 0.
      if (image[value.offset] < value.word_count)
        image[value.offset] = static_cast<uint8_t>((image[value.offset] + 1) % value.word_count);
      break;
    case value_kind::percentage: {
      int8_t percent = static_cast<int8_t>(image[value.offset]);
      bool up = step == value_step::up || step == value_step::up_coarse;
      bool down = step == value_step::down || step == value_step::down_coarse;
      // Coarse steps also move by one. A value out of range moves only towards it: 120 can go down
      // to 119 but not up.
      if (up && percent < 100) ++percent;
      if (down && percent > 0) --percent;
      image[value.offset] = static_cast<uint8_t>(percent);
      break;
    }
    case value_kind::digit_field: {
      const digit_field& field = *value.field;
      int n = read_digit_field(image, field);
      write_digit_field(image, field, step_digit_number(n, field, step));
      break;
    }
    case value_kind::none: break;
  }
}
