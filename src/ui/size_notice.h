// The notice that stands in place of the screen while the terminal or
// console is smaller than 80x25.
#pragma once

#include <string>

constexpr int size_notice_lines = 3;

// Line 0, 1 or 2 of the notice, for a console of the given size.
std::string size_notice_line(int line, int columns, int rows);
