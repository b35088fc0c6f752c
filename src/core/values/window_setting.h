// One setting of a scripted edit, "WINDOW=VALUE": the window it names and
// what it puts into a mode file (a value) or a template (CLONE or NOCLONE,
// the flag and the window's mask bytes, as the editor's Left and Right keys
// set them); and the settings put into a file's image.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/values/value_reading.h"

struct window_setting {
  int window = -1;
  bool for_template = false;  // CLONE or NOCLONE
  int16_t flag = 0;           // CLONE 1, NOCLONE 0
  image_bytes bytes;          // what a mode value puts in
};

// One file to set: a name or pattern and the settings for it (a table's
// row names one file).
struct file_settings {
  std::string name;
  std::vector<window_setting> settings;
};

// Reads "WINDOW=VALUE"; false, with the refusal in words, when the window
// or the value is not one a setting takes.
bool read_setting(std::string_view text, window_setting& setting, std::string& why);

// Reads the value of a setting of window: CLONE or NOCLONE (either case) for
// a template, else a mode value; false with what the window takes.
bool read_window_setting(int window, std::string_view value, window_setting& setting, std::string& why);

// Puts each setting into a 518-byte mode image, or into a 618-byte template
// image, in their order; false, image unchanged, when a setting is not for
// that kind of file.
bool set_mode_image(uint8_t* image, const std::vector<window_setting>& settings);

// Why a mode file (is_template false) or a template takes none of the
// settings, in --set's words; "" when every setting is for it.
std::string settings_misfit(const std::vector<window_setting>& settings, bool is_template);
bool set_template_image(uint8_t* image, const std::vector<window_setting>& settings);
