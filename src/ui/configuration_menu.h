// The configuration menu: the hub of an interactive run. Nine items open the
// editor and the pickers, save the template and the source mode, and clone
// into the target list; 9 or ESC gives the user's screen back and ends the
// program with exit status 0.
#pragma once

[[noreturn]] void run_configuration_menu();
void draw_configuration_menu();
