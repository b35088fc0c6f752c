// The signals that end a run (on Windows Ctrl-C, Ctrl-Break, closing the
// console window and the session's end) and what they do in each phase of
// it. One piece per platform owns them (ending_signals_posix.cc,
// ending_signals_win32.cc), and each phase is entered and left in one place:
// - the command line's phase, from start-up on: they are held and noted, so
//   that a save under way and the target being written finish (and its line
//   shows) before the run ends at the next point where it may stop
//   (end_run_if_signalled, batch_run.h);
// - a key awaited on the plain stream (the create prompt), entered and left
//   by the platform's key read: they act as the run was started with, but
//   from a terminal (a console) they end the wait, and the run ends with the
//   terminal's settings back;
// - the full screen's, entered when it opens: its key loop handles them and
//   reports an ending to the console, which ends the program.
#pragma once

// Enters the command line's phase. A standard output whose reader has gone
// (or a log that may grow no further) only makes writes fail from now on:
// start-up says what it cannot find before the batch loop.
void enter_command_line_phase();

// True once an ending signal has arrived in the command line's phase.
bool ending_signal_arrived();
