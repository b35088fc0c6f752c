// Text written outside the console as the console shows it: the --csv
// table on a terminal as a name shows, every byte that would act as a
// control or is not valid UTF-8 as its glyph; and counts as the program's
// messages write them. (A value text as --show prints it, one glyph a
// byte, is glyphs_in_utf8, core/values/cp437.h.)
#pragma once

#include <cstdint>
#include <string>

// n with its thousands marked by commas: 4,551.
std::string with_thousands(uint64_t n);

// Line ends stay line ends; a glyph in UTF-8 where the plain stream writes
// UTF-8, else its ASCII stand-in.
std::string terminal_safe(const std::string& text);
