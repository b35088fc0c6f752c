// The POSIX back ends' part of the ending signals: the plain stream's key
// wait and the full screen's self-pipe (ui/ending/ending_signals.h tells the
// phases).
#pragma once

#include <termios.h>

// A key awaited on the plain stream, from begin_key_wait to end_key_wait.
// Without terminal modes the ending signals act as the run was started with
// for the time of the wait. With them (standard input a terminal: its saved
// modes and the single-key modes the wait sets) an ending signal ends the
// wait, and a stop gives the terminal its saved modes until the run is
// continued. end_key_wait puts the saved modes back and returns true when an
// ending signal ended the wait.
void begin_key_wait(const termios* saved, const termios* key_modes);
// Waits until standard input has a byte (true) or an ending signal has ended
// the wait (false).
bool wait_for_key_input();
bool end_key_wait();

// Enters the full screen's phase: every ending signal, and a resize, a stop,
// a continue and a lost output, is noted on the self-pipe that the
// terminal's key loop waits on. A fatal signal (a fault in the program)
// gives the terminal back at once, with restore written to standard output
// and the saved modes set, and is raised again. restore is copied.
bool enter_full_screen_phase(const termios& saved, const char* restore);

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
