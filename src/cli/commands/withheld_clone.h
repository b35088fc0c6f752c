// A dry run's line for a target it read and merged but did not write: the
// windows that would change with their old and new values, or that nothing
// would change. A file reached again, under the same name or another, is
// compared with what the run would have left in it by then.
#pragma once

#include "core/engine/clone_engine.h"

void print_withheld_clone(const clone_outcome& outcome);

// Forgets the files of an earlier run, so that a run starts with none read.
void forget_withheld_clones();
