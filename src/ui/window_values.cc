#include "ui/window_values.h"

#include <cstdio>
#include <cstring>

#include "core/program_state.h"
#include "ui/digit_fields.h"
#include "ui/window_value_table.h"

char window_lines[window_count][window_line_size];

namespace {

constexpr int value_width = 22;

// Writes text padded with blanks to the value width, then a string end.
void put_value_text(char* line, const char* text) {
  std::snprintf(line + value_column, window_line_size - value_column, "%-*.*s", value_width,
                value_width, text);
}

void format_word(char* line, const window_value& value) {
  uint8_t byte = program.source_image[value.offset];
  if (byte < value.word_count) put_value_text(line, value.words[byte]);
}

void format_percentage(char* line, const window_value& value) {
  int percent = static_cast<int8_t>(program.source_image[value.offset]);
  std::snprintf(line + value_column, window_line_size - value_column, "%3d%%%21s", percent, "");
}

// The digit bytes as stored, with the point of a frequency. A byte below
// 32 shows as a blank: in the line's text a 0 would end the line and the
// others would act on the cursor or ring, so the columns would not hold.
void format_digits(char* line, const digit_field& field) {
  char text[value_width + 1] = {};
  int n = 0;
  for (int i = 0; i < field.digits; ++i) {
    if (field.digits == 5 && i == 3) text[n++] = '.';
    uint8_t digit = program.source_image[field.offsets[i]];
    text[n++] = static_cast<char>(digit < 32 ? ' ' : digit);
  }
  std::memset(text + n, ' ', value_width - n);
  std::memcpy(line + value_column, text, value_width + 1);
}

void format_status(char* line, int16_t flag) {
  const char* status = flag == 1 ? clone_status : flag == 0 ? noclone_status : nullptr;
  if (status) std::memcpy(line + status_column, status, status_width + 1);
}

}  // namespace

void format_window_value(int16_t window) {
  if (window < 0 || window >= window_count) return;
  char* line = window_lines[window];
  const window_value& value = window_value_of(window);
  switch (value.kind) {
    case value_kind::on_off:
    case value_kind::choice:
      format_word(line, value);
      break;
    case value_kind::percentage:
      format_percentage(line, value);
      break;
    case value_kind::digit_field:
      format_digits(line, *value.field);
      break;
    case value_kind::none:
      break;
  }
  format_status(line, program.window_flags[window]);
}

void adjust_window_value(int16_t window, int16_t direction, int16_t coarse) {
  const window_value& value = window_value_of(window);
  uint8_t* image = program.source_image;
  switch (value.kind) {
    case value_kind::on_off:
      if (image[value.offset] <= 1) image[value.offset] ^= 1;
      break;
    case value_kind::choice:
      if (image[value.offset] < value.word_count)
        image[value.offset] = static_cast<uint8_t>((image[value.offset] + 1) % value.word_count);
      break;
    case value_kind::percentage: {
      int8_t percent = static_cast<int8_t>(image[value.offset]);
      if (direction == '=' && percent < 100) ++percent;
      if (direction == '-' && percent > 0) --percent;
      image[value.offset] = static_cast<uint8_t>(percent);
      break;
    }
    case value_kind::digit_field: {
      const digit_field& field = *value.field;
      int n = read_digit_field(image, field);
      write_digit_field(image, field, step_digit_number(n, field, direction, coarse));
      break;
    }
    case value_kind::none:
      break;
  }
}
