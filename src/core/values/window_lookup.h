// Which template window a scripted edit names: its name as --show prints
// it, letters in either case, or any start of the name that belongs to one
// window alone, or its number 0 to 32.
#pragma once

#include <string>
#include <string_view>

// The window's name without the blanks that pad it.
std::string bare_window_name(int window);

// The window text names (blanks around it ignored); -1, with why in words
// (no window has that name, or the windows it could be), when it names none
// or more than one.
int find_window(std::string_view text, std::string& why);
