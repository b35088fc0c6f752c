// The console model's own controls for back ends and tests: the model put
// back to its start, and the plain stream back end that is in place when no
// other is.
#pragma once

#include "ui/console_backend.h"

// Blank screen in attribute 7, normal attribute 7, video mode 3, the whole
// screen as the window, cursor at 1,1, no key held back.
void reset_console_model();

// The plain stream on standard output and standard input.
console_backend* plain_stream_backend();

// On a terminal, ends the plain stream's last line when text stands on it,
// so that the cursor is in the first column: before the full screen opens
// (the terminal gives the cursor back in the first column of that row) and
// before the shell's prompt follows the run's last message.
void end_plain_line_on_terminal();

// The full-screen terminal back end, or nullptr when standard input and
// output are not both a terminal or the terminal cannot be set up.
console_backend* open_terminal_backend();
