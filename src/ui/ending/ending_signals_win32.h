// The Windows back ends' part of the ending events (ui/ending/ending_signals.h
// tells the phases): Ctrl-C, Ctrl-Break, closing the console window and the
// session's end. While a key is awaited on the console and under the full
// screen the console's handler gives the console back (give_back) and ends
// the run with status 0. It ends the process itself: the system calls it on
// a thread of its own while the run's thread waits in a console read, and
// after a close the system ends the process once the handler returns, so
// only an ending in the handler is sure to give the console back first.
#pragma once

#include <windows.h>

// A key awaited on the plain stream, from begin_key_wait to end_key_wait:
// the command line's handler is out of the way; with give_back (the key
// comes from the console) the console's handler ends the run, without it
// the events act as the run was started with.
void begin_key_wait(void (*give_back)());
void end_key_wait();

// The full screen's phase, from its opening to its shut-down (or an opening
// that failed): the console's handler ends the run after give_back.
void enter_full_screen_phase(void (*give_back)());
void leave_full_screen_phase();

// Installs the console's handler once and puts give_back in place (nullptr:
// nothing to give back).
void use_console_control(void (*give_back)());

// The console's handler as the system calls it: TRUE when it took the event
// (it then does not return).
BOOL WINAPI on_console_control(DWORD event);
