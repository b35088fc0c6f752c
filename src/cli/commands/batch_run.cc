#include "cli/commands/batch_run.h"

#include <string>

#include "cli/commands/withheld_clone.h"
#include "cli/documents/dry_run_document.h"
#include "cli/documents/shown_text.h"
#include "core/engine/clone_engine.h"
#include "core/journal/journal.h"
#include "core/locks/directory_locks.h"
#include "core/state/program_state.h"
#include "ui/console/console.h"
#include "ui/console/plain_stream.h"
#include "ui/ending/ending_signals.h"
#include "ui/ending/journal_notice.h"
#include "ui/ending/program_exit.h"
#include "ui/screens/clone_lines.h"

namespace {

void show_and_go_on(const clone_outcome& outcome) {
  if (outcome.result == clone_result::withheld)
    print_withheld_clone(outcome);
  else if (program.as_json)
    add_dry_run_file(outcome, nullptr);
  else
    print_clone_outcome(outcome);
  present_console();
  // A real run's writes stop by themselves between two files.
  if (program.dry_run) end_run_if_signalled();
}

// The run stopped by an ending signal: how many targets it leaves as they
// were, on standard error, then its end.
[[noreturn]] void end_stopped_run(int next_entry) {
  size_t left = targets_left_unwritten(next_entry);
  report_journal_problem(("stopped by a signal: " + with_thousands(left) +
                          (left == 1 ? " target was" : " targets were") + " left unwritten")
                             .c_str());
  end_program(0);
}

}  // namespace

void end_run_if_signalled() {
  if (ending_signal_arrived()) end_program(0);
}

void run_batch(clone_writes writes) {
  forget_withheld_clones();
  journal_note_origin(journal_origin::batch_clone);
  // Another run writing in the same directories goes first, or after.
  if (writes == clone_writes::made) {
    bool stopped;
    hold_directories_of(std::vector<std::string>(program.targets, program.targets + program.target_count), stopped);
    if (stopped) end_program(0);
  }
  for (int j = 0; j < program.target_count; ++j) {
    if (writes == clone_writes::made && ending_signal_arrived()) end_stopped_run(j);
    end_run_if_signalled();
    if (program.as_json)
      add_dry_run_entry(program.targets[j]);
    else
      print_at_cursor("\nFilename = %s\n", program.targets[j]);
    if (!clone_into_pattern(program.targets[j], show_and_go_on, writes)) end_stopped_run(j + 1);
  }
  if (program.as_json) print_dry_run_document();
  // A dry run's lines are all it does.
  if (program.dry_run) end_program_unless_output_lost(0);
  end_program(0);
}
