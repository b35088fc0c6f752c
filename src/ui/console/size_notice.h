// The notice that stands in place of the screen while the terminal or
// console is smaller than 80x25, wrapped to the console's width.
#pragma once

#include <string>
#include <vector>

// The notice's rows for a console of the given size: its three sentences,
// each wrapped at its blanks to the width (a word wider than that in
// pieces), as many rows as the console has.
std::vector<std::string> size_notice_rows(int columns, int rows);
