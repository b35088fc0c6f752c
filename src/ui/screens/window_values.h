// The source mode's value of each template window in the editor's lines,
// and the stepping of that value in source_image by the value keys; the
// texts and the steps themselves are core's (core/values/value_texts.h).
#pragma once

#include <cstdint>

#include "core/formats/template_windows.h"
#include "core/values/value_texts.h"

constexpr int window_line_size = 70;
constexpr int value_column = 32;
constexpr int status_column = 44;
constexpr int status_width = 17;
constexpr const char clone_status[] = "CLONE            ";
constexpr const char noclone_status[] = "          NOCLONE";
static_assert(sizeof clone_status == status_width + 1 && sizeof noclone_status == status_width + 1);

// Writes the window's value text (if any) and status text into its line.
void format_window_value(int16_t window);

// Steps the window's value in source_image.
void adjust_window_value(int16_t window, value_step step);
