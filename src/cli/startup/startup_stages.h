// The stages of start-up after the option scan, in the order run_start_up
// takes them (the handler of the batch run and menu, command_table.h): the
// template stage, the source stage and the hand-over to the menu or the
// batch run. Each failing stage prints its one message and ends
// the program with status 0.
#pragma once

// Looks at the template on disk by size: a legacy one is upgraded at once
// (in memory only in a dry run) and true returned, as it is then loaded; a
// file of any other size than 568 or 618 ends the run; no file is left for
// the load to deal with.
bool upgrade_or_reject_template(const char* name);

// Upgrades or refuses the final template, loads it, or offers to create it
// (a dry run ends instead).
void load_template_stage();

// Looks at the source mode on disk by size: false when there is none; a
// file of any other size than 518 bytes ends the run.
bool find_or_reject_source(const char* name);

// Refuses a source mode on disk that is not 518 bytes, then loads it.
void load_source_stage();

// The menu when menu_enabled is 1, else the batch run over the target list.
[[noreturn]] void run_menu_or_batch();
