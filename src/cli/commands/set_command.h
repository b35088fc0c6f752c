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

struct edit_options {
  bool dry_run = false;
  bool json = false;
};

// args: the arguments after the program's name, --dry-run and --json taken
// out, the first of them --set or --set-from.
[[noreturn]] void run_set(const std::vector<std::string>& args, const edit_options& options);

// Sets each entry's files in turn and ends the run with the status.
[[noreturn]] void set_files(const std::vector<file_settings>& files, const edit_options& options);

// Reads the table of --set-from into what it sets; ends the run with
// status 2, naming row and column, on the first cell it refuses.
std::vector<file_settings> read_set_table(const std::string& table_name);
