// What a value text puts into a mode image for one template window. A text
// is taken exactly where the editor's value keys can reach it: the values
// are found by stepping the window from the start of its range with the
// editor's own steps until nothing new comes, each spelled as the editor
// shows it, so that what is accepted and what the editor and --show give
// cannot drift apart. A window without a value text takes its bytes in
// hexadecimal, as --show prints them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Offsets of a mode image and the bytes to put there.
using image_bytes = std::vector<std::pair<uint16_t, uint8_t>>;

// The bytes value stands for in window's value (blanks around it ignored,
// letters in either case, a percentage with or without its "%", a digit
// field's number in its editor_spelling); false, and
// what the window takes in why, when the window takes no such value. Bytes
// the value does not cover (a frequency's point) are not among them.
bool read_mode_value(int window, std::string_view value, image_bytes& bytes, std::string& why);

// The value text with blanks around it gone and, for a digit field, a
// number as a spreadsheet writes it spelled as the editor shows it: the
// leading zeros put back ("45" is 045, "274" is 0274) and a frequency's
// hundredths filled ("121.5" is 121.50, "121" is 121.00); for a value in
// hexadecimal in a one-byte window, one digit with its leading zero ("7"
// is 07). Other texts stay.
std::string editor_spelling(int window, std::string_view value);

// What the window takes, in words: "On or Off", "a frequency from 118.00 to
// 135.95 in steps of 0.05", "its 2 bytes in hexadecimal ...".
std::string what_window_takes(int window);
