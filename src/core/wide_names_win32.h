// File names at the Windows seam: the program holds names as UTF-8 bytes and
// the system's wide calls take UTF-16; the two meet only here.
#pragma once

#include <string>

// The UTF-16 form of a UTF-8 name; empty when name is not valid UTF-8.
std::wstring wide_name(const char* name);

// The UTF-8 form of a UTF-16 name; empty when it cannot be converted.
std::string narrow_name(const wchar_t* name);
