// What differs between two mode images, in the terms of the template
// windows: a line for each window whose bytes differ with both values, a
// line for the mode title, and a line with the offsets outside every window.
// --diff prints it for two files, --dry-run for each target's old and new
// image.
#pragma once

#include <cstdint>

// Prints the lines, each after indent; false, and nothing printed, when the
// images are the same.
bool print_image_changes(const uint8_t* before, const uint8_t* after, const char* indent);
