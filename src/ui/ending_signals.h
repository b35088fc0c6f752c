// The signals of a run from the command line: those that would end the
// program are held and noted from the start, so that a save under way and
// the target being written are finished (and its line shown) before the run
// ends; a standard output whose reader has gone only drops what is written
// to it.
#pragma once

// Lets writes to a lost output (a reader gone, a log that may grow no
// further) fail from now on instead of ending the program: from the start
// of a run, since start-up says what it cannot find before the batch loop.
void drop_lost_output();

// Holds the ending signals from now on.
void hold_ending_signals();

// Gives the ending signals back the handling they had before
// hold_ending_signals: while a key is awaited (the plain stream then ends
// the run on them itself, or they end it at once) and for the menu, which
// handles them on its own.
void release_ending_signals();

// True once an ending signal has arrived since hold_ending_signals.
bool ending_signal_arrived();
