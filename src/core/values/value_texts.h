// The value of a template window as text and its stepping: what the
// editor shows for the window in a mode image, and what one press of a
// value key does to it. The editor, --show and --set all take a window's
// value from here.
#pragma once

#include <cstdint>

#include "core/values/window_value_table.h"

// The longest value text: "-128%", or a frequency such as "110.50".
constexpr int value_text_size = 10;

// The value text of the window in image, without the blanks that pad it in
// the editor's line: a switch's or choice's word, a percentage right-aligned
// in three characters with its "%", or a digit field's bytes as stored (a
// frequency with its point, a 0 as a blank). False, and text
// empty, for a window without a value and for a byte outside its list.
bool window_value_text(int16_t window, const uint8_t* image, char (&text)[value_text_size]);

// Steps the window's value in image, as one press of a value key does.
void step_window_value(int16_t window, value_step step, uint8_t* image);
