// The one way the program ends: restores the terminal, flushes standard
// output, waits for a key where the console window closes with the program
// (pause_before_console_closes) and exits. Tests replace the ending with one that throws, so that
// a screen which "never returns" can be driven to its end and inspected.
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
