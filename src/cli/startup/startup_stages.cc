#include "cli/startup/startup_stages.h"

#include <string>

#include "cli/commands/batch_run.h"
#include "cli/startup/command_table.h"
#include "cli/startup/option_scan.h"
#include "core/formats/file_kind.h"
#include "core/formats/mode_files.h"
#include "core/journal/journal.h"
#include "core/search/directory_listing.h"
#include "core/search/directory_search.h"
#include "core/state/program_state.h"
#include "core/state/slot_text.h"
#include "ui/console/console.h"
#include "ui/console/console_platform.h"
#include "ui/ending/program_exit.h"
#include "ui/screens/configuration_menu.h"

namespace {

// Why the template the prompt offered could not be created.
const char* why_not_created(const char* name) {
  if (find_named_file(name)) return "a read-only file stands under its name";
  if (anything_at(name)) return "what stands under its name is not an ordinary file";
  return "no file could be written there (a directory that refuses new files, or a full disk)";
}

// Said where the user looks, as the prompt was: on the terminal too when
// the output goes to a file or a pipe.
void tell_not_created(const char* name) {
  ring_bell();
  begin_question();
  print_at_cursor("\nThe template %s was not created: %s.\n", name, why_not_created(name));
  end_question();
}

}  // namespace

bool upgrade_or_reject_template(const char* name) {
  if (!find_named_file(name)) return false;
  file_kind kind = kind_of_size(found_file.size);
  if (kind == file_kind::legacy_template) {
    if (program.dry_run ? read_legacy_template(name) : upgrade_legacy_template(name)) return true;
    print_at_cursor("\nUnable to read template file (%s). ", name);
    end_program(0);
  } else if (kind != file_kind::template_file) {
    print_at_cursor("\n%s is not a valid template file.\n", name);
    end_program(0);
  }
  return false;
}

void load_template_stage() {
  if (upgrade_or_reject_template(program.template_name)) return;
  if (load_template(program.template_name)) return;
  if (program.dry_run) {
    print_at_cursor("\nUnable to read template file (%s). A dry run creates none.\n", program.template_name);
    end_program(0);
  }

  end_run_if_signalled();
  begin_question();
  print_at_cursor("\nUnable to read template file (%s). Create? (y/n) : ", program.template_name);
  int key = read_key_echo();
  end_question();
  if (key != 'y' && key != 'Y') {
    // The answer's line ends before the run does, whatever ended it.
    if (key != '\n') print_at_cursor("\n");
    end_program(0);
  }
  journal_note_origin(journal_origin::template_created);
  if (!create_empty_template()) tell_not_created(program.template_name);
  program.menu_asked_for_new_template = program.menu_enabled == 0;
  program.menu_enabled = 1;
}

bool find_or_reject_source(const char* name) {
  if (!find_named_file(name)) return false;
  if (kind_of_size(found_file.size) != file_kind::mode) {
    print_at_cursor("\n%s is not a valid source file.\n", name);
    end_program(0);
  }
  return true;
}

void load_source_stage() {
  find_or_reject_source(program.source_name);
  if (!load_source_mode(program.source_name)) {
    print_at_cursor("\nUnable to read mode source file %s", program.source_name);
    end_program(0);
  }
}

void run_menu_or_batch() {
  end_run_if_signalled();
  if (program.menu_enabled == 1) {
    // The full screen handles the ending signals from its opening on.
    if (!console_open_terminal()) {
      // A batch run whose "y" asked for the menu needs other advice than -d.
      bool new_template = program.menu_asked_for_new_template;
      std::string type = undescribed_terminal_type();
      // Shown where the user looks: on the terminal too when the output goes
      // to a file or a pipe.
      begin_question();
      if (!type.empty())
        print_at_cursor(
            "\nThe configuration menu cannot use this terminal: its type, %s, has no description "
            "on this system%s\n",
            type.c_str(),
            new_template ? "; run Korvalen in a terminal it knows to set up the template."
                         : "; use -d for a batch run.");
      else
        print_at_cursor("\nThe configuration menu needs a terminal%s\n",
                        new_template ? ": run Korvalen in one to set up the template." : "; use -d for a batch run.");
      end_question();
      end_program(0);
    }
    run_configuration_menu();
  }
  run_batch(program.dry_run ? clone_writes::withheld : clone_writes::made);
}

void run_start_up(command_line& line) {
  journal_note_origin(journal_origin::template_upgrade);
  program.menu_enabled = 1;
  program.target_count = 0;
  copy_to_slot(program.template_name, "korvalen.mct");
  copy_to_slot(program.source_name, "mode1.mod");

  scan_arguments(line);
  if (program.target_count == 0) copy_to_slot(program.targets[0], "NONE");

  load_template_stage();
  load_source_stage();
  run_menu_or_batch();
}
