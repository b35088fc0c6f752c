// The option scan: the command line read left to right into the program
// record, and the completion of a name with its extension.
#pragma once

#include "core/state/program_state.h"

// True when any argument is exactly word: --dry-run (set as dry_run before
// the scan: nothing is then written, created or upgraded on disk, and the
// batch run withholds its writes) and --no-undo count wherever they stand.
bool names_argument(int argc, char** argv, const char* word);

// Fills template_name, source_name, the target list and menu_enabled from
// the arguments, left to right; ends the program for -h, --help, --version
// and every bad -t or -s.
void scan_arguments(int argc, char** argv);

// Copies arg into slot and appends extension where arg does not contain it;
// false, and slot unchanged, when the completed name does not fit.
bool complete_name(char (&slot)[name_slot], const char* arg, const char* extension);
