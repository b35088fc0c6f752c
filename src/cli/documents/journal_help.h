// The last lines of --help: where this platform keeps the undo journal,
// how much it keeps, and how to empty it with the platform's own commands.
#pragma once

// The lines, without their line ends; a null pointer after the last.
const char* const* journal_help_lines();
