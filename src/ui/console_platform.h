// What a platform supplies to the console: its two back ends. The console
// model (console.cc) is the same everywhere; a back end shows the model's
// cells and delivers keys through console_backend. A full-screen back end
// finds the cells that changed in shown_cells and the keys of a byte stream
// in decode_key. On POSIX: console_plain_posix.cc and
// console_terminal_posix.cc; on Windows: console_plain_win32.cc and
// console_screen_win32.cc.
#pragma once

#include "ui/console_backend.h"

// The plain stream on standard output and standard input, in place until a
// full-screen back end is.
console_backend* plain_stream_backend();

// The full-screen back end on the user's terminal, or nullptr when standard
// input and output are not both a terminal or it cannot be set up.
console_backend* open_terminal_backend();
