// Text bound for a terminal written outside the console (the --csv table,
// the names on standard error): every byte of it that would act as a
// control, or is not valid UTF-8, as its glyph, as the console shows a
// name; line ends stay line ends.
#pragma once

#include <string>

std::string terminal_safe(const std::string& text);
