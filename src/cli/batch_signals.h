// The signals of a batch run: those that would end the program are held and
// noted, so that the target being written is finished and its line shown
// before the run ends; a standard output whose reader has gone only drops
// what is written to it.
#pragma once

// Holds the ending signals from now on and lets writes to a lost output fail.
void hold_ending_signals();

// True once an ending signal has arrived since hold_ending_signals.
bool ending_signal_arrived();
