// The digit fields of a mode image (radio frequencies, radials, the ADF
// code, the transponder code): reading the number their characters spell,
// stepping it with the field's constants, and writing it back with leading
// zeros into exactly the field's own bytes.
#pragma once

#include <cstdint>

#include "core/values/window_value_table.h"

// The number the field's characters spell. Decimal fields read like the C
// library: leading white space, an optional sign, digits up to the first
// other character, no digits 0. The transponder code is the octal sum of
// its four characters, whatever they hold.
int read_digit_field(const uint8_t* image, const digit_field& field);

// One fine or coarse step up or down; next_setting leaves n as it is.
int step_digit_number(int n, const digit_field& field, value_step step);

// Writes n with leading zeros into the field's digit bytes. A number that
// does not fit (negative, or too many digits) is first brought into the
// field: a radial below 000 wraps round the compass, anything else is
// taken modulo the field's digit range.
void write_digit_field(uint8_t* image, const digit_field& field, int n);
