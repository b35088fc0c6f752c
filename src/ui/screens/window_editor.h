// The template window editor of menu item 1: the 33 windows in three pages
// of 11 with their source values and CLONE/NOCLONE status. Left and Right
// mark the selected window (flag and clone mask at once), the value keys step
// its value. The page and selection live in the screens record.
#pragma once

#include <cstdint>

void edit_template_windows();
