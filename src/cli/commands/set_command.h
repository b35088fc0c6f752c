// The scripted edits: "korvalen --set WINDOW=VALUE [--set ...] FILE..."
// and "korvalen --set-from TABLE.csv". Every setting (every cell of the
// table) is checked before any file is opened for writing: a bad one ends
// the run with status 2, naming it and what its window takes, and nothing
// written. Then each file is set in turn and told in a line (--json: in one
// document); status 0 when every file was written or already held the
// values, 1 when any was skipped or failed.
#pragma once

#include <string>
#include <vector>

#include "core/values/window_setting.h"

// run_set (command_table.h) reads the words of the command line, the first
// of them --set or --set-from; --dry-run and --json come from the program
// record.

// Sets each entry's files in turn and ends the run with the status.
[[noreturn]] void set_files(const std::vector<file_settings>& files);

// Reads the table of --set-from into what it sets; ends the run with
// status 2, naming row and column, on the first cell it refuses.
std::vector<file_settings> read_set_table(const std::string& table_name);
