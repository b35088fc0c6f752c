// The steps of start-up, in the order run_korvalen takes them: the option
// scan over the arguments, the template stage, the source stage and the
// hand-over to the menu or the batch run. Each failing step prints its one
// message and ends the program with status 0.
#pragma once

#include "core/program_state.h"

// Set for --dry-run before the scan: nothing is written, created or
// upgraded on disk, and the batch run withholds its writes.
extern bool dry_run;

// True when any argument is --dry-run.
bool names_dry_run(int argc, char** argv);

// Fills template_name, source_name, the target list and menu_enabled from
// the arguments, left to right; ends the program for -h, --help, --version
// and every bad -t or -s.
void scan_arguments(int argc, char** argv);

// Tests the template on disk by size: a legacy one is upgraded at once (in
// memory only in a dry run) and true returned, as it is then loaded; a file
// of any other size than 568 or 618 ends the run; no file is left for the
// load to deal with.
bool test_template_on_disk(const char* name);

// Upgrades or refuses the final template, loads it, or offers to create it
// (a dry run ends instead).
void load_template_stage();

// Refuses a source mode on disk that is not 518 bytes, then loads it.
void load_source_stage();

// The menu when menu_enabled is 1, else the batch run over the target list.
[[noreturn]] void hand_over();

// Copies arg into slot and appends extension where arg does not contain it;
// false, and slot unchanged, when the completed name does not fit.
bool complete_name(char (&slot)[name_slot], const char* arg, const char* extension);
