// The configuration menu: the hub of an interactive run. Nine items open the
// editor and the pickers, save the template and the source mode, and clone
// into the target list; 9 or ESC gives the user's screen back and ends the
// program with exit status 0.
#pragma once

[[noreturn]] void run_configuration_menu();
void draw_configuration_menu();

// Item 8 before its pause: a window over the items (columns 5 to 75, rows 8
// to 22) with a heading per target entry and the clone engine's lines.
void clone_into_target_list();
