// The line that tells what a clone did to one target, as the batch run and
// menu item 8 show it at the console cursor.
#pragma once

#include "core/engine/clone_engine.h"

void print_clone_outcome(const clone_outcome& outcome);

// What that line says of the outcome: "Done!", "skipped: ...".
const char* clone_outcome_text(clone_result result);

// "Mode File NAME TEXT" after the engine lines' blanks, and a line break.
void print_clone_line(const char* name, const char* text);
