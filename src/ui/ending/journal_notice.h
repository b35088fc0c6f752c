// The notice that this run has no undo: the journal's reason, said once on
// standard error, every byte as the program shows names. While the full
// screen is up it is kept and said at the program's end.
#pragma once

// Says the reason now, or keeps it while the full screen is up.
void report_journal_problem(const char* reason);

// Says a kept notice; the program's end calls it once the full screen has
// given the terminal back.
void say_kept_journal_notice();
