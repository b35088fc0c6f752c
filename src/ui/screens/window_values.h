// The source mode's value of each template window as text in the editor's
// lines, and the stepping of that value in source_image by the value keys.
#pragma once

#include <cstdint>

#include "core/formats/template_windows.h"
#include "core/values/window_value_table.h"

constexpr int window_line_size = 70;
constexpr int value_column = 32;
constexpr int status_column = 44;
constexpr int status_width = 17;
constexpr const char clone_status[] = "CLONE            ";
constexpr const char noclone_status[] = "          NOCLONE";
static_assert(sizeof clone_status == status_width + 1 && sizeof noclone_status == status_width + 1);

// The longest value text: "-128%", or a frequency such as "110.50".
constexpr int value_text_size = 10;

// The value text of the window in image, without the blanks that pad it in
// the editor's line: a switch's or choice's word, a percentage right-aligned
// in three characters with its "%", or a digit field's bytes as stored (a
// frequency with its point, a 0 as a blank). False, and text
// empty, for a window without a value and for a byte outside its list.
bool window_value_text(int16_t window, const uint8_t* image, char (&text)[value_text_size]);

// Writes the window's value text (if any) and status text into its line.
void format_window_value(int16_t window);

// Steps the window's value in image, as one press of a value key does.
void step_window_value(int16_t window, value_step step, uint8_t* image);

// Steps the window's value in source_image.
void adjust_window_value(int16_t window, value_step step);
