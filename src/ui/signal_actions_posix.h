// The two signal steps that the plain stream's key read and the full
// screen share: an action record for a handler, and a stop taken as the
// default would take it, returning once the process is continued.
#pragma once

#include <signal.h>

// A handler with an empty mask and the given flags, for sigaction.
struct sigaction signal_action(void (*handler)(int), int flags);

// Stops the process with sig (a stop signal) under its default action and
// returns once it is continued; sig's handler is then the default, for the
// caller to put back.
void stop_by_default(int sig);
