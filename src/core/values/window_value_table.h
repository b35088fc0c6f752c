// Which setting of the source mode each template window shows and steps:
// its kind (on/off switch, choice, percentage, digit field or none), where
// it lies in the mode image, the words of a choice and the stepping
// constants of a digit field.
#pragma once

#include <cstdint>

enum class value_kind { none, on_off, choice, percentage, digit_field };

// One press of a value key: a switch or a choice takes its next setting
// whatever the step; a percentage goes up or down by one, fine or coarse
// alike, and a digit field by its fine or its coarse step. next_setting
// moves neither of those.
enum class value_step { next_setting, up, down, up_coarse, down_coarse };

// A digit field: one character per digit byte, in offset order (a
// frequency's point byte is not among them), decimal or octal.
struct digit_field {
  uint16_t offsets[5];
  int digits;
  bool octal;
  bool radial;  // wraps below 000 to the top of the compass
  int bottom, top, fine_step, wrap_point, coarse_step;
};

struct window_value {
  value_kind kind;
  uint16_t offset;           // the byte of a switch, choice or percentage
  const char* const* words;  // a switch's or choice's word for each value
  int word_count;
  const digit_field* field;
};

// The value of the window; kind none for windows without one and for
// numbers outside 0..32.
const window_value& window_value_of(int window);
