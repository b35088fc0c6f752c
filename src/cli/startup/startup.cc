#include "cli/startup/startup.h"

#include "cli/commands/journal_commands.h"
#include "cli/startup/long_commands.h"
#include "cli/startup/option_scan.h"
#include "cli/startup/run_directory.h"
#include "cli/startup/startup_stages.h"
#include "core/journal/journal.h"
#include "core/locks/lock_waits.h"
#include "core/state/program_state.h"
#include "core/state/slot_text.h"
#include "ui/ending/ending_signals.h"
#include "ui/ending/journal_notice.h"

int run_korvalen(int argc, char** argv) {
  argc = enter_run_directory(argc, argv);
  program.dry_run = names_argument(argc, argv, "--dry-run");
  journal_set_problem_report(report_journal_problem);
  set_lock_wait_report(report_journal_problem);
  set_stop_check(ending_signal_arrived);
  journal_describe_run(argc, argv);
  if (program.dry_run || names_argument(argc, argv, "--no-undo")) journal_turn_off();
  run_looking_command(argc, argv);
  enter_command_line_phase();
  program.menu_asked_for_new_template = false;
  run_journal_command(argc, argv);
  journal_note_origin(journal_origin::template_upgrade);
  program.menu_enabled = 1;
  program.target_count = 0;
  copy_to_slot(program.template_name, "korvalen.mct");
  copy_to_slot(program.source_name, "mode1.mod");

  scan_arguments(argc, argv);
  if (program.target_count == 0) copy_to_slot(program.targets[0], "NONE");

  load_template_stage();
  load_source_stage();
  run_menu_or_batch();
}
