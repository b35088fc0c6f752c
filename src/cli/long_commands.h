// The commands that only look at files, named by a first argument that
// begins with "--", and the long options' part of the usage text that
// --help prints.
#pragma once

// Runs --show or --diff when argv[1] names one, and ends the program;
// returns for every other command line.
void run_looking_command(int argc, char** argv);

// "korvalen --show FILE...": each mode file and template, its windows in
// words; a name with "?" or "*" shows every match. Status 0; without a name
// it says what it needs.
[[noreturn]] void run_show(int count, char** names);

// "korvalen --diff A B": what differs between two mode files. Status 0 the
// same, 1 different, 2 when a file is missing, unreadable or no mode file,
// when a pattern matches more than one file, and when there are not two
// names.
[[noreturn]] void run_diff(int count, char** names);

// The long options, one a line, after the usage text of --help.
void print_long_options();
