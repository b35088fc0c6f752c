// The value keys: a random 518-byte source image, a window number (any
// 16-bit value), its flag, and a run of value steps through
// adjust_window_value and format_window_value. Checked after every step:
// only bytes of the window's set changed; the window's line keeps its string
// end at column 61 or before, and no other line changed. A digit field that
// holds a value of its range on its step grid stays so, and a step followed
// by the opposite step gives the field back byte for byte.
//
// Input: two bytes window number (a high byte of 0 picks -3 to 36), one byte
// flag, 518 bytes image, then pairs of bytes: direction selector (up, down or
// neither), coarse selector.
#include <cstdint>
#include <cstring>

#include "core/formats/template_windows.h"
#include "core/state/program_state.h"
#include "fuzz_support.h"
#include "ui/screens/screens_record.h"
#include "ui/screens/window_values.h"

namespace {

// The fuzzer's own model of a digit field, written apart from the program's
// value table so that the two can disagree.
struct modelled_field {
  int window;
  uint16_t offsets[5];
  int digits;
  int base;
  int bottom, top, step;  // the range and the fine step
  int limit;              // a value from bottom to limit stays in that range
};

const modelled_field fields[] = {
    {24, {349, 350, 351, 353, 354}, 5, 10, 10800, 11795, 5, 0},
    {25, {357, 358, 359, 361, 362}, 5, 10, 10800, 11795, 5, 0},
    {28, {341, 342, 343, 345, 346}, 5, 10, 11800, 13595, 5, 0},
    {26, {363, 364, 365}, 3, 10, 0, 358, 2, 359},  // odd radials too stay radials
    {27, {373, 374, 375}, 3, 10, 0, 358, 2, 359},
    {29, {389, 390, 391}, 3, 10, 0, 999, 1, 0},
    {30, {383, 384, 385, 386}, 4, 8, 0, 4095, 1, 0},
};

const modelled_field* field_of(int window) {
  for (const modelled_field& f : fields)
    if (f.window == window) return &f;
  return nullptr;
}

// The field's number, or -1 when a byte is not a digit of its base.
int field_value(const modelled_field& f) {
  int n = 0;
  for (int i = 0; i < f.digits; ++i) {
    int d = program.source_image[f.offsets[i]] - '0';
    if (d < 0 || d >= f.base) return -1;
    n = n * f.base + d;
  }
  return n;
}

bool on_grid(const modelled_field& f, int n) { return n >= f.bottom && n <= f.top && (n - f.bottom) % f.step == 0; }

bool in_range(const modelled_field& f, int n) { return on_grid(f, n) || (n >= f.bottom && n <= f.limit); }

value_step step_of(uint8_t direction_selector, uint8_t coarse_selector) {
  bool coarse = coarse_selector % 2 == 1;
  switch (direction_selector % 3) {
    case 0: return coarse ? value_step::up_coarse : value_step::up;
    case 1: return coarse ? value_step::down_coarse : value_step::down;
    default: return value_step::next_setting;
  }
}

value_step opposite(value_step step) {
  switch (step) {
    case value_step::up: return value_step::down;
    case value_step::down: return value_step::up;
    case value_step::up_coarse: return value_step::down_coarse;
    case value_step::down_coarse: return value_step::up_coarse;
    case value_step::next_setting: break;
  }
  return step;
}

void check_step(int16_t window, const uint8_t* image_before, const char (*lines_before)[window_line_size]) {
  window_bytes set = window_byte_set(window);
  for (int k = 0; k < mode_size; ++k) {
    if (program.source_image[k] == image_before[k]) continue;
    bool in_set = false;
    for (int i = 0; i < set.count; ++i) in_set |= set.offsets[i] == k;
    if (!in_set) fuzz_failure("window %d changed byte %d, outside its set", window, k);
  }
  if (window < 0 || window >= window_count) return;
  format_window_value(window);
  const void* end = std::memchr(screens.window_lines[window], '\0', 62);
  if (!end) fuzz_failure("window %d: no string end at column 61 or before", window);
  for (int w = 0; w < window_count; ++w)
    if (w != window && std::memcmp(screens.window_lines[w], lines_before[w], window_line_size) != 0)
      fuzz_failure("window %d changed the line of window %d", window, w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  input_reader in{data, size};
  reset_program_state();
  reset_screens_record();
  uint8_t low = take_byte(in), high = take_byte(in);
  // Mostly real windows and their neighbours, sometimes any 16-bit number.
  int16_t window = static_cast<int16_t>(high == 0 ? low % 40 - 3 : low | high << 8);
  uint8_t flag = take_byte(in);
  for (int k = 0; k < mode_size; ++k) program.source_image[k] = take_byte(in);
  if (window >= 0 && window < window_count)
    program.window_flags[window] = static_cast<int16_t>(flag % 4 == 3 ? flag : flag % 4);

  // The lines as the editor sets them up: the padded names, then the texts.
  for (int w = 0; w < window_count; ++w) {
    std::memset(screens.window_lines[w], 0, window_line_size);
    std::memcpy(screens.window_lines[w], window_name(w), window_name_width);
  }
  const modelled_field* field = field_of(window);
  for (int steps = 0; in.left > 0 && steps < 64; ++steps) {
    uint8_t direction_selector = take_byte(in);
    value_step step = step_of(direction_selector, take_byte(in));
    uint8_t image_before[mode_size];
    std::memcpy(image_before, program.source_image, mode_size);
    char lines_before[window_count][window_line_size];
    std::memcpy(lines_before, screens.window_lines, sizeof lines_before);
    int value_before = field ? field_value(*field) : -1;

    adjust_window_value(window, step);
    check_step(window, image_before, lines_before);

    bool real_step = step != value_step::next_setting;
    if (!field || !real_step || !in_range(*field, value_before)) continue;
    int value_after = field_value(*field);
    if (!in_range(*field, value_after) || (on_grid(*field, value_before) && !on_grid(*field, value_after)))
      fuzz_failure("window %d: %d stepped to %d, off its range", window, value_before, value_after);
    if (!on_grid(*field, value_before)) continue;
    std::memcpy(image_before, program.source_image, mode_size);
    std::memcpy(lines_before, screens.window_lines, sizeof lines_before);
    adjust_window_value(window, opposite(step));
    check_step(window, image_before, lines_before);
    if (field_value(*field) != value_before)
      fuzz_failure("window %d: %d and back gave %d", window, value_before, field_value(*field));
  }
  return 0;
}
