// The plain stream, the console as text on standard output and keys one at
// a time from standard input, in place until a full-screen back end is. It
// is the same on every platform over the few calls console_platform.h
// declares.
#pragma once

#include "ui/console/console_backend.h"

console_backend* plain_stream_backend();

// On a terminal, ends the plain stream's last line when text stands on it,
// so that the cursor is in the first column: before the full screen opens
// (the terminal gives the cursor back in the first column of that row) and
// before the shell's prompt follows the run's last message.
void end_plain_line();

// For the commands whose output is all they do (--show, --diff, the usage
// text, --version): ends the program with status, or, when some of what
// was written to standard output could not be written (a full disk, a
// file that may grow no further, a reader gone), says so on standard error
// and ends it with status 2.
[[noreturn]] void end_program_unless_output_lost(int status);

// From now on the plain stream writes to standard error: standard output
// carries a document alone (--json, --csv), and the messages go beside it.
void send_plain_stream_to_standard_error();

// Sends the plain stream to standard error (on) or back where it was sent
// before (off), what it gathered so far handed out first: a message told
// beside standard output. Gives where it was.
bool plain_stream_on_standard_error(bool on);
