// The signal steps that the plain stream's key read, the full screen and
// the batch run share: an action record for a handler, a stop taken as the
// default would take it, returning once the process is continued, and the
// signals whose default would end the program.
#pragma once

#include <signal.h>

// A handler with an empty mask and the given flags, for sigaction.
struct sigaction signal_action(void (*handler)(int), int flags);

// Stops the process with sig (a stop signal) under its default action and
// returns once it is continued; sig's handler is then the default, for the
// caller to put back.
void stop_by_default(int sig);

// Calls act for each signal whose default would end the program and that it
// ends on cleanly instead: Ctrl-C, Ctrl-\, a kill, a closed terminal, the
// user, timer, limit, power and I/O signals, and the real-time ones.
void for_each_ending_signal(void (*act)(int));
