// The new template name dialog of menu item 4: a box over the menu that
// reads a name of up to 12 key bytes (a character of UTF-8 takes one a byte)
// and stores it, with ".mct" forced on, as template_name. ESC leaves
// template_name unchanged.
#pragma once

void ask_new_template_name();
