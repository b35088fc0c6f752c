// The notice that this run has no undo: the journal's reason, said once on
// standard error, every byte as the program shows names. While the full
// screen is up it is kept and said at the program's end, once the console
// has given the terminal back (say_at_console_end).
#pragma once

// Says the reason now, or keeps it while the full screen is up.
void report_journal_problem(const char* reason);
