/*
 * Parses scripted settings and writes them into mode or template images. read_setting splits the
 * text and finds the window, then leaves the value to read_window_setting, which can also be
 * called directly with a known window. The for_template mark set there decides which of the two
 * image writers accepts the setting.
 */
#include "core/values/window_setting.h"

#include "core/formats/template_windows.h"
#include "core/state/ascii_case.h"
#include "core/state/blank_trim.h"
#include "core/state/program_state.h"
#include "core/values/window_lookup.h"

namespace {

std::string lowered_trimmed(std::string_view text) {
  std::string lowered;
  for (char c : without_blanks(text)) lowered += ascii_lower(c);
  return lowered;
}

}  // namespace

bool read_window_setting(int window, std::string_view value, window_setting& setting, std::string& why) {
  // Clears whatever an earlier call left, so old bytes cannot be written along with the new value.
  setting = {};
  setting.window = window;
  std::string word = lowered_trimmed(value);
  // Tested before any mode value, and for every window, even one that has no value text.
  if (word == "clone" || word == "noclone") {
    setting.for_template = true;
    setting.flag = word == "clone" ? 1 : 0;
    return true;
  }
  if (read_mode_value(window, value, setting.bytes, why)) return true;
  // why comes back as what the window takes and is wrapped into a full sentence here.
  why = bare_window_name(window) + " takes " + why + " (or, in a template, CLONE or NOCLONE)";
  return false;
}

bool read_setting(std::string_view text, window_setting& setting, std::string& why) {
  // Only the first equals sign splits; a later one belongs to the value.
  size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    why = "a setting is WINDOW=VALUE";
    return false;
  }
  int window = find_window(text.substr(0, equals), why);
  return window >= 0 && read_window_setting(window, text.substr(equals + 1), setting, why);
}

bool set_mode_image(uint8_t* image, const std::vector<window_setting>& settings) {
  // The whole list is checked before the first write, so a refusal cannot leave the image half
  // changed.
  for (const window_setting& s : settings)
    if (s.for_template) return false;
  // Where two settings cover the same offset, the later one wins.
  for (const window_setting& s : settings)
    for (auto [offset, byte] : s.bytes) image[offset] = byte;
  return true;
}

bool set_template_image(uint8_t* image, const std::vector<window_setting>& settings) {
  for (const window_setting& s : settings)
    if (!s.for_template) return false;
  for (const window_setting& s : settings) {
    // Each window has a two-byte flag, low byte first: window 3 uses mode_size + 6 and + 7, and
    // CLONE stores 1, then 0.
    image[mode_size + 2 * s.window] = static_cast<uint8_t>(s.flag & 0xFF);
    image[mode_size + 2 * s.window + 1] = static_cast<uint8_t>(static_cast<uint16_t>(s.flag) >> 8);
    window_bytes set = window_byte_set(s.window);
    // The window's mask bytes lie at its own value offsets and must agree with the flag, so they
    // get the same 1 or 0.
    for (int i = 0; i < set.count; ++i) image[set.offsets[i]] = static_cast<uint8_t>(s.flag & 0xFF);
  }
  return true;
}

std::string settings_misfit(const std::vector<window_setting>& settings, bool is_template) {
  for (const window_setting& s : settings)
    if (s.for_template != is_template)
      return is_template
                 ? "a template takes CLONE or NOCLONE, not a mode file's value (" + bare_window_name(s.window) + ")"
                 : "a mode file takes values, not CLONE or NOCLONE (" + bare_window_name(s.window) + ")";
  return "";
}
