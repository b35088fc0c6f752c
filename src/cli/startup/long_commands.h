// The commands named by an argument that begins with "--": --show and
// --diff, which only look at files, and the scripted edits --set and
// --set-from; and the long options' part of the usage text that --help
// prints.
#pragma once

// Runs the command the arguments name, and ends the program: --show or
// --diff, or --set or --set-from, as the first argument but for --dry-run
// and --json, which may stand anywhere, and --csv (with --show). Returns
// for every other command line; one whose --json or --csv goes with no
// command that takes it is refused with status 2.
void run_looking_command(int argc, char** argv);

enum class shown_as { lines, json, csv };

// "korvalen --show FILE...": each mode file and template, its windows in
// words; a name with "?" or "*" shows every match. Status 0; without a name
// it says what it needs (status 2 with --json or --csv). As json: one
// document; as csv: a table of the mode files, the other files named on
// standard error.
[[noreturn]] void run_show(int count, char** names, shown_as as);

// "korvalen --diff A B": what differs between two mode files. Status 0 the
// same, 1 different, 2 when a file is missing, unreadable or no mode file,
// when a pattern matches more than one file, and when there are not two
// names.
[[noreturn]] void run_diff(int count, char** names, bool as_json);

// What --help prints after the usage text: the long options one a line,
// the forms of the command line as the manual's synopsis has them, and
// where the undo journal is (long_options_help.cc).
void print_long_options();
