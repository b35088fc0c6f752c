// The template window editor of menu item 1: the 33 windows in three pages
// of 11 with their source values and CLONE/NOCLONE status. Left and Right
// mark the selected window (flag and clone mask at once), the value keys step
// its value. The page and selection persist for the whole run.
#pragma once

#include <cstdint>

extern int16_t editor_top;
extern int16_t editor_selection;

void edit_template_windows();
