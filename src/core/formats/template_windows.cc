// The window table: each template window's name and the mode-image offsets
// it sets, written as inclusive ranges and expanded once, at compile time,
// into one ascending offset list per window.
#include "core/formats/template_windows.h"

#include <array>

#include "core/state/program_state.h"

namespace {

// Both ends belong to the range, so a single offset has first equal to last.
struct byte_range {
  uint8_t window;
  uint16_t first, last;
};

// Windows in order, each window's ranges ascending.
constexpr byte_range window_ranges[] = {
    {0, 54, 82},    {0, 110, 118},  {0, 126, 138},  {0, 166, 177},  {0, 179, 179},  {0, 215, 217},  {0, 335, 336},
    {0, 338, 338},  {0, 492, 495},  {1, 193, 193},  {2, 180, 180},  {3, 182, 182},  {4, 184, 184},  {5, 186, 186},
    {6, 271, 296},  {7, 220, 220},  {7, 241, 270},  {7, 410, 410},  {8, 188, 188},  {9, 189, 189},  {10, 190, 190},
    {11, 191, 191}, {12, 194, 194}, {13, 196, 196}, {14, 178, 178}, {15, 192, 192}, {15, 299, 299}, {16, 297, 297},
    {17, 233, 236}, {17, 348, 348}, {17, 356, 356}, {17, 367, 367}, {17, 372, 372}, {17, 377, 377}, {17, 382, 382},
    {17, 388, 388}, {18, 301, 301}, {18, 303, 303}, {18, 305, 305}, {18, 307, 307}, {19, 309, 309}, {19, 311, 311},
    {19, 313, 313}, {19, 315, 315}, {19, 317, 317}, {19, 319, 319}, {19, 321, 321}, {19, 323, 323}, {19, 325, 325},
    {20, 327, 327}, {20, 329, 329}, {20, 331, 331}, {21, 198, 198}, {22, 480, 481}, {23, 472, 477}, {24, 349, 351},
    {24, 353, 354}, {25, 357, 359}, {25, 361, 362}, {26, 363, 365}, {26, 368, 370}, {27, 373, 375}, {27, 378, 380},
    {28, 341, 343}, {28, 345, 346}, {29, 389, 391}, {30, 383, 386}, {31, 513, 513}, {32, 514, 514},
};

// A name's position is its window number, the same number window_ranges uses, so the two tables
// must keep the same order. No name may be longer than window_name_width.
constexpr const char* window_names[window_count] = {
    "Windows, Spot Planes, Quality",
    "Axis Indicator",
    "Full Screen Tower View",
    "Titles on Windows",
    "Shader",
    "Stars",
    "Clouds",
    "Winds",
    "Ground Texture",
    "Crash Detect",
    "Sound",
    "Pause",
    "Auto Coordination",
    "Smoke Trail",
    "Control Position Indicator",
    "Realism (& effects)",
    "Reliability",
    "Control Panel Instruments",
    "Mouse Sensitivities",
    "Joystick Sensitivities",
    "Keyboard Sensitivities",
    "Air Traffic Control Comm.",
    "Elevator Trim",
    "Control Positions",
    "NAV 1 Frequency",
    "NAV 2 Frequency",
    "OBI 1 Radial",
    "OBI 2 Radial",
    "COM Radio Frequency",
    "ADF Frequency Code",
    "Transponder Code",
    "Nav / Inst Lights",
    "Magnetos",
};

// Sizes the offset array exactly. Both ends count, so {0, 54, 82} adds 82 - 54 + 1 = 29.
constexpr int total_window_bytes = [] {
  int n = 0;
  for (const byte_range& r : window_ranges) n += r.last - r.first + 1;
  return n;
}();

// The offsets of all windows lie end to end in one array; the extra entry in start lets the last
// window find its end as the others do.
struct expanded_table {
  std::array<uint16_t, total_window_bytes> offsets{};
  std::array<int, window_count + 1> start{};  // window w: offsets[start[w] .. start[w+1])
};

// Goes through the whole range table once per window and appends its offsets in table order, so
// they ascend only because the ranges do. Window 0 fills 74 entries, which makes start[1] 74;
// window 1 adds the single offset 193, which makes start[2] 75.
constexpr expanded_table table = [] {
  expanded_table t;
  int n = 0;
  for (int w = 0; w < window_count; ++w) {
    t.start[w] = n;
    for (const byte_range& r : window_ranges)
      if (r.window == w)
        for (int k = r.first; k <= r.last; ++k) t.offsets[n++] = static_cast<uint16_t>(k);
  }
  t.start[window_count] = n;
  return t;
}();

// The reverse lookup, from offset to window, with -1 where no range reaches. Ranges must not
// overlap: the later one would take the offset here, while the expanded table would list it under
// both windows.
constexpr std::array<int8_t, mode_size> owner_of_offset = [] {
  std::array<int8_t, mode_size> owner{};
  owner.fill(-1);
  for (const byte_range& r : window_ranges)
    for (int k = r.first; k <= r.last; ++k) owner[k] = static_cast<int8_t>(r.window);
  return owner;
}();

using padded_name = std::array<char, window_name_width + 1>;

// Fills each name with blanks up to window_name_width, so that all have the same length, and
// closes it with a zero.
constexpr std::array<padded_name, window_count> padded_names = [] {
  std::array<padded_name, window_count> names{};
  for (int w = 0; w < window_count; ++w) {
    int i = 0;
    for (; window_names[w][i]; ++i) names[w][i] = window_names[w][i];
    for (; i < window_name_width; ++i) names[w][i] = ' ';
    names[w][window_name_width] = '\0';
  }
  return names;
}();

bool is_window(int w) { return w >= 0 && w < window_count; }

}  // namespace

const char* window_name(int window) { return is_window(window) ? padded_names[window].data() : ""; }

// The count is the distance to the next window's start: for window 1, 75 - 74 = 1. The pointer
// leads into the static table, so it stays valid and the caller frees nothing.
window_bytes window_byte_set(int window) {
  if (!is_window(window)) return {nullptr, 0};
  int first = table.start[window];
  return {table.offsets.data() + first, table.start[window + 1] - first};
}

// Offset 180 gives window 2, while 83, just past window 0's first range, gives -1, as does an
// offset outside the image.
int window_of_offset(int offset) { return offset >= 0 && offset < mode_size ? owner_of_offset[offset] : -1; }

// Copies the window's flag into each mask byte the window owns and leaves the rest of the mask
// alone. A mask byte holds only the flag's low eight bits, so a flag of -1 becomes 255 and 256
// becomes 0.
void apply_window_to_mask(int16_t window) {
  if (!is_window(window)) return;
  uint8_t value = static_cast<uint8_t>(program.window_flags[window] & 0xFF);
  window_bytes set = window_byte_set(window);
  for (int i = 0; i < set.count; ++i) program.clone_mask[set.offsets[i]] = value;
}
