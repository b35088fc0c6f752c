// How the commands named by a long option (--show, --diff, --set,
// --set-from, --history, --undo) tell what went wrong: on standard error,
// so that standard output carries the command's own lines and documents
// alone; and how such a command stops when it cannot go on.
#pragma once

#include <string>

// What the console prints between these two goes to standard error.
void begin_message_on_standard_error();
void end_message_on_standard_error();

// The message and a line end on standard error.
void tell_on_standard_error(const std::string& message);

// A blank line, the message on standard error, and status 2.
[[noreturn]] void refuse_command(const std::string& message);
