// Whether the system would take a name for another by dropping the end of
// its last part: Windows drops the dots and blanks that end a name, so
// "KORVALEN.mct." opens, creates or replaces KORVALEN.mct; POSIX drops
// nothing. Such a name is refused wherever the program takes one.
#pragma once

bool system_drops_name_end(const char* name);

// The reason a refusal gives.
constexpr const char* dropped_name_end_reason = "a name that ends in a dot or a blank, which Windows would drop";
