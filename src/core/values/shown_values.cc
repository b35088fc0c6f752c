/*
 * Puts the bytes of mode images and templates into words without changing them. Window values go
 * through the editor's own value text first and fall back to hexadecimal. The byte lists all work
 * through vectors of offsets, which window_offsets, title_offsets and mask_outside_windows make
 * and hex_bytes and offset_ranges print.
 */
#include "core/values/shown_values.h"

#include "core/formats/mode_files.h"
#include "core/formats/template_windows.h"
#include "core/state/program_state.h"
#include "core/values/value_texts.h"

std::string shown_value(int window, const uint8_t* image) {
  char text[value_text_size];
  if (window_value_text(static_cast<int16_t>(window), image, text)) return text;
  return hex_bytes(image, window_offsets(window));
}

namespace {

constexpr int flag_width = 12;  // "flag -32768" and a blank

}  // namespace

template_window shown_template_window(const uint8_t* bytes, int flags, int window) {
  template_window shown{};
  // A window at or beyond the template's flag count keeps the 0 of the initialisation, so
  // template_flag is not asked for a flag the file does not have.
  if (window < flags) shown.flag = template_flag(bytes, window);
  window_bytes set = window_byte_set(window);
  shown.byte_count = set.count;
  // Only a byte of exactly 1 counts as set; a 2 in the mask counts as not set.
  for (int i = 0; i < set.count; ++i) shown.set_bytes += bytes[set.offsets[i]] == 1;
  // What storing the flag into the mask would leave there.
  shown.agrees = shown.set_bytes == ((shown.flag & 0xFF) == 1 ? set.count : 0);
  // The agreement above looks at the low byte alone, while the text takes the whole number: a flag
  // of 257 reads "flag 257" and still agrees with a mask that is fully set.
  int16_t flag = shown.flag;
  shown.text = flag == 1 ? "CLONE" : flag == 0 ? "NOCLONE" : "flag " + std::to_string(flag);
  if (!shown.agrees) {
    // Pads the flag's text to one width, so that the mask remarks of several windows line up below
    // each other.
    shown.text.resize(flag_width, ' ');
    shown.text += "mask disagrees: " + std::to_string(shown.set_bytes) + " of " + std::to_string(set.count) +
                  (set.count == 1 ? " byte set" : " bytes set");
  }
  return shown;
}

// Finds the mask bytes that shown_template_window cannot count, because no window holds them.
std::vector<int> mask_outside_windows(const uint8_t* mask) {
  std::vector<int> outside;
  for (int k = 0; k < mode_size; ++k)
    if (mask[k] == 1 && window_of_offset(k) < 0) outside.push_back(k);
  return outside;
}

std::string hex_bytes(const uint8_t* image, const std::vector<int>& offsets) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (int k : offsets) {
    if (!text.empty()) text += ' ';
    // The high four bits come first: 0x5A gives "5", then "A".
    text += digits[image[k] >> 4];
    text += digits[image[k] & 15];
  }
  return text;
}

std::vector<int> window_offsets(int window) {
  window_bytes set = window_byte_set(window);
  return std::vector<int>(set.offsets, set.offsets + set.count);
}

std::vector<int> title_offsets() {
  std::vector<int> offsets;
  for (int k = 0; k < mode_title_length; ++k) offsets.push_back(mode_title_offset + k);
  return offsets;
}

std::string shown_title(const uint8_t* image) {
  char bytes[mode_title_length];
  shown_title_bytes(image + mode_title_offset, bytes);
  std::string title(bytes, mode_title_length);
  // For a title of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the whole text
  // goes and a pair of quotes remains.
  title.erase(title.find_last_not_of(' ') + 1);
  return '"' + title + '"';
}

// Each round takes one run of neighbouring offsets: 0, 1, 2, 3, 181 gives "0-3", then "181". The
// offsets must ascend, or a run falls apart into several.
std::string offset_ranges(const std::vector<int>& offsets) {
  std::string text;
  for (size_t i = 0; i < offsets.size();) {
    size_t last = i;
    while (last + 1 < offsets.size() && offsets[last + 1] == offsets[last] + 1) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(offsets[i]);
    if (last > i) text += '-' + std::to_string(offsets[last]);
    i = last + 1;
  }
  return text;
}
