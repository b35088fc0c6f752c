// The wait notice composed once for both kinds of lock, and the stop check.
#include "core/locks/lock_waits.h"

#include <string>

namespace {

void (*wait_report)(const char*) = nullptr;
bool (*stop_check)() = nullptr;

}  // namespace

void set_lock_wait_report(void (*report)(const char* text)) { wait_report = report; }

void report_lock_wait(lock_wait_kind kind, const char* place, long holder_pid) {
  if (!wait_report) return;
  std::string text = "Waiting for another Korvalen run ";
  // The piece ends in its own blank, so leaving it out for 0 still gives "run writing in" with one
  // space.
  if (holder_pid != 0) text += "(process " + std::to_string(holder_pid) + ") ";
  text += kind == lock_wait_kind::directory ? "writing in " : "holding the journal in ";
  text += place;
  text += " ... Ctrl-C to give up";
  // The text dies when this function returns, so a report that keeps the words must copy them.
  wait_report(text.c_str());
}

void set_stop_check(bool (*stop)()) { stop_check = stop; }

bool stop_requested() { return stop_check && stop_check(); }
