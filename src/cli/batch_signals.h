// The signals of a batch run: those that would end the program are held and
// noted, so that the target being written is finished and its line shown
// before the run ends; a standard output whose reader has gone only drops
// what is written to it.
#pragma once

// Lets writes to a lost output (a reader gone, a log that may grow no
// further) fail from now on instead of ending the program: from the start
// of a run, since start-up says what it cannot find before the batch loop.
void drop_lost_output();

// Holds the ending signals from now on.
void hold_ending_signals();

// True once an ending signal has arrived since hold_ending_signals.
bool ending_signal_arrived();
