// The ending signals on POSIX beyond the command line's phase: the steps
// the plain stream's key read shares (an action record for a handler, a stop
// taken as the default would take it, the signals whose default would end
// the program), and the full screen's signals. While the full screen is up
// the handlers do nothing but note the signal on a self-pipe that the
// terminal's key loop waits on (resize, stop, continue, and every signal
// that would end the program); a fatal signal puts the terminal back with
// async-signal-safe calls only and is raised again.
#pragma once

#include <signal.h>
#include <termios.h>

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

// Installs the full screen's handlers. restore is written to standard
// output (with the saved terminal modes set again) when a fatal signal
// arrives; it is copied.
bool install_terminal_signals(const termios& saved, const char* restore);

// The read end of the self-pipe: readable when a signal was noted.
int terminal_signal_fd();

// The next noted signal number, 0 when none is left.
int take_terminal_signal();

// True when a resize was noted since the last call. A screen presented
// while no key is awaited (item 8 shows its lines as the files are done)
// follows the new size at once with it; the resize stays noted on the
// self-pipe for the key loop as well.
bool take_noted_resize();

// Stops the process as the stop key does (the caller has given the terminal
// back first) and returns once it is continued.
void stop_until_continued();
