#include "cli/startup/startup.h"

#include "cli/startup/command_table.h"
#include "core/journal/journal.h"
#include "core/locks/lock_waits.h"
#include "core/state/program_state.h"
#include "ui/console/plain_stream.h"
#include "ui/ending/ending_signals.h"
#include "ui/ending/journal_notice.h"
#include "ui/ending/program_exit.h"

int run_korvalen(int argc, char** argv) {
  command_line line = read_command_line(argc, argv);
  journal_set_problem_report(report_journal_problem);
  set_lock_wait_report(report_journal_problem);
  set_stop_check(ending_signal_arrived);
  journal_describe_run(line.count, line.args);
  if (program.dry_run || program.no_undo) journal_turn_off();
  // Standard output carries the document alone; the messages go beside it.
  if (program.as_json || program.as_csv) send_plain_stream_to_standard_error();
  const command_row& named = first_word_command(line);
  refuse_modifiers_not_taken(named);
  if (named.phase == command_phase::first_word) named.run(line);
  enter_command_line_phase();
  program.menu_asked_for_new_template = false;
  if (const command_row* journal = journal_command(line)) journal->run(line);
  start_up_command().run(line);
  end_program(0);
}
