#include "ui/screens/clone_lines.h"

#include <string>

#include "ui/console/console.h"

const char* clone_outcome_text(clone_result result) {
  switch (result) {
    case clone_result::done: return "Done!";
    case clone_result::withheld: return "not written";
    case clone_result::skipped_unopenable: return "skipped: cannot be opened for update";
    case clone_result::skipped_not_mode_size: return "skipped: not a 518-byte mode file";
    case clone_result::unreadable: return "FAILED: cannot be read";
    case clone_result::failed: break;
  }
  return "FAILED: not written completely";
}

void print_clone_outcome(const clone_outcome& outcome) {
  std::string text = clone_outcome_text(outcome.result);
  // A failed write carries the system's reason.
  if (outcome.result == clone_result::failed && outcome.reason && outcome.reason[0])
    text += std::string(" (") + outcome.reason + ")";
  print_clone_line(outcome.name, text.c_str());
}

void print_clone_line(const char* name, const char* text) {
  print_at_cursor("                             Mode File %s %s\n", name, text);
}
