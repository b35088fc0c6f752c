// The commands that only look at files, named by a first argument that
// begins with "--".
#pragma once

// Runs --show when argv[1] names it, and ends the program;
// returns for every other command line.
void run_looking_command(int argc, char** argv);

// "korvalen --show FILE...": each mode file and template, its windows in
// words; a name with "?" or "*" shows every match. Status 0.
[[noreturn]] void run_show(int count, char** names);
