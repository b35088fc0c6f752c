#include "core/values/window_value_table.h"

#include "core/formats/template_windows.h"

namespace {

const char* const on_off_words[] = {"Off", "On"};
const char* const axis_words[] = {"None", "Big V", "4 Dots", "Small V"};
const char* const texture_words[] = {"None", "Dots", "Sml Rect", "Lrg Rect"};
const char* const crash_words[] = {"Off", "Detect", "Det & Anl"};
const char* const magneto_words[] = {"Off", "Left", "Right", "Both", "Start", "Lean"};

// Digit fields: the digits' offsets and count, octal, radial, then the
// lowest and highest value, the fine step, where the coarse step wraps
// around, and the coarse step.
const digit_field nav1 = {{349, 350, 351, 353, 354}, 5, false, false, 10800, 11795, 5, 11700, 100};
const digit_field nav2 = {{357, 358, 359, 361, 362}, 5, false, false, 10800, 11795, 5, 11700, 100};
const digit_field obi1 = {{363, 364, 365}, 3, false, true, 0, 358, 2, 260, 100};
const digit_field obi2 = {{373, 374, 375}, 3, false, true, 0, 358, 2, 260, 100};
const digit_field com = {{341, 342, 343, 345, 346}, 5, false, false, 11800, 13595, 5, 13500, 100};
const digit_field adf = {{389, 390, 391}, 3, false, false, 0, 999, 1, 900, 100};
const digit_field transponder = {{383, 384, 385, 386}, 4, true, false, 0, 4095, 1, 4032, 64};

template <int N>
constexpr window_value words_at(value_kind kind, uint16_t offset, const char* const (&words)[N]) {
  return {kind, offset, words, N, nullptr};
}
constexpr window_value on_off_at(uint16_t offset) { return words_at(value_kind::on_off, offset, on_off_words); }
constexpr window_value percentage_at(uint16_t offset) { return {value_kind::percentage, offset, nullptr, 0, nullptr}; }
constexpr window_value digits(const digit_field& field) { return {value_kind::digit_field, 0, nullptr, 0, &field}; }
constexpr window_value no_value = {value_kind::none, 0, nullptr, 0, nullptr};

const window_value values[window_count] = {
    no_value,                                          // 0 windows, spot planes, quality
    words_at(value_kind::choice, 193, axis_words),     // 1 axis indicator
    on_off_at(180),                                    // 2 full screen tower view
    on_off_at(182),                                    // 3 titles on windows
    on_off_at(184),                                    // 4 shader
    on_off_at(186),                                    // 5 stars
    no_value,                                          // 6 clouds
    no_value,                                          // 7 winds
    words_at(value_kind::choice, 188, texture_words),  // 8 ground texture
    words_at(value_kind::choice, 189, crash_words),    // 9 crash detect
    on_off_at(190),                                    // 10 sound
    on_off_at(191),                                    // 11 pause
    on_off_at(194),                                    // 12 auto coordination
    on_off_at(196),                                    // 13 smoke trail
    on_off_at(178),                                    // 14 control position indicator
    percentage_at(299),                                // 15 realism
    percentage_at(297),                                // 16 reliability
    no_value,                                          // 17 control panel instruments
    no_value,                                          // 18 mouse sensitivities
    no_value,                                          // 19 joystick sensitivities
    no_value,                                          // 20 keyboard sensitivities
    on_off_at(198),                                    // 21 air traffic control
    no_value,                                          // 22 elevator trim
    no_value,                                          // 23 control positions
    digits(nav1),                                      // 24
    digits(nav2),                                      // 25
    digits(obi1),                                      // 26
    digits(obi2),                                      // 27
    digits(com),                                       // 28
    digits(adf),                                       // 29
    digits(transponder),                               // 30
    on_off_at(513),                                    // 31 nav / inst lights
    words_at(value_kind::choice, 514, magneto_words),  // 32 magnetos
};

}  // namespace

const window_value& window_value_of(int window) {
  if (window < 0 || window >= window_count) return no_value;
  return values[window];
}
