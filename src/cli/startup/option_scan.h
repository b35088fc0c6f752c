// The option scan: the command line read left to right into the program
// record, and the completion of a name with its extension.
#pragma once

#include "cli/startup/command_table.h"
#include "core/state/program_state.h"

// Fills template_name, source_name, the target list and menu_enabled from
// the arguments, left to right, the modifiers passed over (--dry-run turns
// the menu off as -d does); runs the commands met in the scan (--help,
// --version) where they stand, and ends the program for -h and every bad -t
// or -s.
void scan_arguments(command_line& line);

// Copies arg into slot and appends extension where arg does not contain it;
// false, and slot unchanged, when the completed name does not fit.
bool complete_name(char (&slot)[name_slot], const char* arg, const char* extension);
