// The commands over the undo journal: --history lists the recorded runs,
// --undo [N] puts back what run N (the newest without N) wrote, and with
// --dry-run says what it would put back; --no-undo runs any command
// without a journal entry.
#pragma once

#include <string>
#include <vector>

// run_history and run_undo (command_table.h) are their handlers.

// The command line as the history shows it: the program's short name and
// each argument, quoted for the platform's shell where it needs to be.
std::string shown_command(const std::vector<std::string>& command);
