// File names at the Windows seam: the program holds names as UTF-8 bytes and
// the system's wide calls take UTF-16; the two meet only here, so this is
// also where a device's name (names_a_device) is kept from every call.
#pragma once

#include <cstddef>
#include <string>

// The UTF-16 form of a UTF-8 name for the system's file calls; empty when
// name is not valid UTF-8 or names a device.
std::wstring wide_name(const char* name);

// The UTF-16 form of n bytes of UTF-8 text (the console's text too): a
// sequence that is not UTF-8 makes it empty when strict, else stands as
// U+FFFD.
std::wstring utf16_of(const char* text, size_t n, bool strict);

// The UTF-8 form of a UTF-16 name; empty when it cannot be converted.
std::string narrow_name(const wchar_t* name);

// Whether on_disk, the name a system search found for typed (both bare
// names, no directory part), is typed's by the program's rule: the same
// but for the case of A to Z. The Windows file system folds more (É to é,
// a short 8.3 name to its long one, blanks and dots at the end dropped); a
// file it reaches so stands under another name.
bool same_name_by_program_rule(const char* typed, const std::string& on_disk);
