// What differs between two mode images, in the terms of the template
// windows: each window whose bytes differ with both values, the mode title,
// and the offsets outside every window. --diff prints it for two files,
// --dry-run for each target's old and new image, --set for what it changed;
// the JSON documents hold the same list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct image_change {
  int window;  // 0 to 32; -1 the mode title; -2 the offsets outside every window
  std::string label;
  // The old and new texts as --show gives them; where they are the same
  // (the bytes that differ are ones the text does not show), the bytes in
  // hexadecimal. For the offsets outside every window, old_text names them.
  std::string old_text, new_text;
  std::string old_hex, new_hex;  // the bytes themselves
};

constexpr int title_change = -1, outside_change = -2;

std::vector<image_change> image_changes(const uint8_t* before, const uint8_t* after);
