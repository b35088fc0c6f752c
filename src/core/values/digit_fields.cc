/*
 * Turns the digit characters of a mode image into a number, steps that number and writes it back.
 * A caller reads, steps and writes in that order; stepping works on the number alone and touches
 * no image. Characters are reached through the field's offsets, first digit first, so they need
 * not lie side by side.
 */
#include "core/values/digit_fields.h"

namespace {

bool is_blank(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

int read_decimal(const uint8_t* image, const digit_field& field) {
  int i = 0;
  while (i < field.digits && is_blank(image[field.offsets[i]])) ++i;
  bool negative = false;
  if (i < field.digits && (image[field.offsets[i]] == '+' || image[field.offsets[i]] == '-')) {
    negative = image[field.offsets[i]] == '-';
    ++i;
  }
  int n = 0;
  for (; i < field.digits && is_digit(image[field.offsets[i]]); ++i) n = n * 10 + (image[field.offsets[i]] - '0');
  return negative ? -n : n;
}

// Nothing checks the characters: "7", a blank, "0", "0" gives 7, then 7 * 8 - 16 = 40, then 320,
// then 2560.
int read_octal_sum(const uint8_t* image, const digit_field& field) {
  int n = 0;
  for (int i = 0; i < field.digits; ++i) n = n * 8 + (image[field.offsets[i]] - '0');
  return n;
}

// One more than the largest number that fits: 1000 for three decimal digits, 4096 for four octal
// ones.
int field_range(const digit_field& field) {
  int range = 1;
  for (int i = 0; i < field.digits; ++i) range *= field.octal ? 8 : 10;
  return range;
}

// The remainder in C++ takes the sign of n, so -1 % 360 is -1; adding m and taking the remainder
// again gives 359.
int non_negative_modulo(int n, int m) { return ((n % m) + m) % m; }

}  // namespace

int read_digit_field(const uint8_t* image, const digit_field& field) {
  return field.octal ? read_octal_sum(image, field) : read_decimal(image, field);
}

// Fine steps wrap only when n is exactly at top or bottom, and a number already beyond the end it
// moves towards stays as it is.
int step_digit_number(int n, const digit_field& f, value_step step) {
  switch (step) {
    case value_step::up:
      if (n == f.top) return f.bottom;
      if (n < f.top) return n + f.fine_step;
      break;
    case value_step::down:
      if (n == f.bottom) return f.top;
      if (n > f.bottom) return n - f.fine_step;
      break;
    // Coarse steps wrap by the distance from bottom to wrap_point, which keeps the last digits:
    // with bottom 0, wrap_point 350 and coarse_step 10, 355 goes up to 5, and 5 goes down to 355.
    case value_step::up_coarse:
      if (n >= f.wrap_point) return n - (f.wrap_point - f.bottom);
      if (n <= f.wrap_point - f.fine_step) return n + f.coarse_step;
      break;
    case value_step::down_coarse:
      if (n < f.bottom + f.coarse_step) return n + (f.wrap_point - f.bottom);
      return n - f.coarse_step;
    case value_step::next_setting: break;
  }
  return n;
}

void write_digit_field(uint8_t* image, const digit_field& field, int n) {
  // Must come before the digit range is applied: a radial of -1 becomes 359, where the next line
  // alone would make it 999.
  if (field.radial && n < 0) n = non_negative_modulo(n, 360);
  n = non_negative_modulo(n, field_range(field));
  int base = field.octal ? 8 : 10;
  // The remainder gives the last digit first, so the bytes are filled from the end; once n is 0
  // the rest become zeros.
  for (int i = field.digits - 1; i >= 0; --i) {
    image[field.offsets[i]] = static_cast<uint8_t>('0' + n % base);
    n /= base;
  }
}
