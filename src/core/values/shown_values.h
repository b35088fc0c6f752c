// A mode image in words for the commands that only look at files: a
// window's value as the editor shows it, or its bytes in hexadecimal where
// it has no value text; a template's windows; the mode title; lists of
// offsets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The window's value text, or its bytes in hexadecimal ("5A 03 FF") when it
// has none (a window without a value, a byte outside its list).
std::string shown_value(int window, const uint8_t* image);

// A template window as --show gives it: the flag, how many of the window's
// mask bytes are set against how many it has, whether they agree with the
// flag, and the text: CLONE, NOCLONE or "flag N", and where the mask does
// not agree, "mask disagrees: 3 of 26 bytes set". A legacy template's
// windows 25 to 32 have no flag and read as NOCLONE, as its upgrade makes
// them.
struct template_window {
  int16_t flag;
  int set_bytes, byte_count;
  bool agrees;
  std::string text;
};
template_window shown_template_window(const uint8_t* bytes, int flags, int window);

// The offsets outside every window whose mask byte is 1.
std::vector<int> mask_outside_windows(const uint8_t* mask);

// The bytes at the offsets in hexadecimal, upper case, one blank between.
std::string hex_bytes(const uint8_t* image, const std::vector<int>& offsets);

// The window's byte set, ascending; the title's 30 offsets.
std::vector<int> window_offsets(int window);
std::vector<int> title_offsets();

// The 30 title bytes in double quotes, a byte outside 32..127 as a blank
// (as the pickers list it), trailing blanks left out.
std::string shown_title(const uint8_t* image);

// Ascending offsets as decimal ranges: "0-3, 181, 300-302".
std::string offset_ranges(const std::vector<int>& offsets);
