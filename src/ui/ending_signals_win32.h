// Ctrl-C, Ctrl-Break and closing the console window (and the session's end)
// on Windows: the console is given back by the hook in place and the run
// ends with status 0, as the ending signals do on POSIX. The system calls
// the handler on a thread of its own.
#pragma once

#include <windows.h>

// Installs the handler once and puts give_back in place (nullptr: nothing
// to give back).
void use_console_control(void (*give_back)());

// The handler as the system calls it: TRUE when it took the event (it then
// does not return).
BOOL WINAPI on_console_control(DWORD event);
