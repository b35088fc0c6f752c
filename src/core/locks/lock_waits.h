// The words of a wait for another run's lock (the journal's, or a
// directory's being written), handed to whatever the program set to show
// them, and the check by which an ending signal ends such a wait. The
// platforms' lock calls use both; core itself shows nothing and knows no
// signal. A wait tries again every 50 ms; the journal's lock is told after
// a second, a directory's at once, with the holder's process where
// /proc/locks or the lock file names it.
#pragma once

enum class lock_wait_kind { journal, directory };

// Where the words of a wait go; none (the default) drops them.
void set_lock_wait_report(void (*report)(const char* text));

// Tells that this run waits for another's lock on place: "Waiting for
// another Korvalen run (process 4711) writing in DIR ... Ctrl-C to give up"
// for a directory, "... holding the journal in DIR ..." for the journal;
// without the process when holder_pid is 0 (unknown).
void report_lock_wait(lock_wait_kind kind, const char* place, long holder_pid);

// Whether a wait should end now (an ending signal arrived); false when no
// check is set.
void set_stop_check(bool (*stop)());
bool stop_requested();
