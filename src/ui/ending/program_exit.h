// The one way the program ends: restores the terminal, flushes standard
// output, waits for a key where the console window closes with the program
// (pause_before_console_closes) and exits. Tests replace the ending with one that throws, so that
// a screen which "never returns" can be driven to its end and inspected.
//
// The back ends only report an ending (key_run_ended, or pause_seconds
// false) and the console then calls end_program(0); in the command line's
// phase an ending signal is only noted and the batch run ends where it may
// stop. Two endings cannot wait for the run: a fault under the full screen
// (the POSIX fatal-signal handler gives the terminal back with
// async-signal-safe calls and raises the signal again) and the Windows
// console's handler, called on a thread of its own.
#pragma once

#include <functional>

[[noreturn]] void end_program(int status);

// Called by end_program before anything else; when it returns, the process
// exits. Tests install one that throws program_ended.
void set_program_end_hook(std::function<void(int)> hook);

// Run at the end before the exit (the console registers its restore here).
void set_program_cleanup(void (*cleanup)());

struct program_ended {
  int status;
};
