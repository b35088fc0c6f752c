// How a wait for another run reaches the person and how an ending signal
// reaches core: the notice that a run waits for a lock held by another
// Korvalen run (said once, in the program's words), and the check that
// tells a long operation to stop. The floors above set both.
#pragma once

enum class lock_wait_kind { journal, directory };

void set_lock_wait_report(void (*report)(const char* text));
// Tells once that this run waits for place, held by process holder_pid
// (0: not known).
void report_lock_wait(lock_wait_kind kind, const char* place, long holder_pid);

void set_stop_check(bool (*stop)());
// Whether an ending signal asks the run to stop (false when none is set).
bool stop_requested();
