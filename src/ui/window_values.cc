#include "ui/window_values.h"
// STUB
char window_lines[window_count][window_line_size];
void format_window_value(int16_t) {}
void adjust_window_value(int16_t, int16_t, int16_t) {}
