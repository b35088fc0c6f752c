#include "ui/screens/window_values.h"

#include <cstdio>
#include <cstring>

#include "core/state/program_state.h"
#include "ui/screens/screens_record.h"

namespace {

constexpr int value_width = 22;

void format_status(char* line, int16_t flag) {
  const char* status = flag == 1 ? clone_status : flag == 0 ? noclone_status : nullptr;
  if (status) std::memcpy(line + status_column, status, status_width + 1);
}

}  // namespace

// The value text padded with blanks to 22 characters at column 32, then the
// status text; without a value text the name's blank tail stays.
void format_window_value(int16_t window) {
  if (window < 0 || window >= window_count) return;
  char* line = screens.window_lines[window];
  char text[value_text_size];
  if (window_value_text(window, program.source_image, text))
    std::snprintf(line + value_column, window_line_size - value_column, "%-*s", value_width, text);
  format_status(line, program.window_flags[window]);
}

void adjust_window_value(int16_t window, value_step step) { step_window_value(window, step, program.source_image); }
