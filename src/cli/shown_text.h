// Text written outside the console as the console shows a name: every byte
// that would act as a control, or is not valid UTF-8, as its glyph. For
// the --csv table and the names on standard error when they go to a
// terminal, and for the value texts of the JSON documents, which hold what
// --show prints.
#pragma once

#include <string>

// Line ends stay line ends; a glyph in UTF-8 where the plain stream writes
// UTF-8, else its ASCII stand-in.
std::string terminal_safe(const std::string& text);

// Every glyph in UTF-8.
std::string glyphs_in_utf8(const std::string& text);
