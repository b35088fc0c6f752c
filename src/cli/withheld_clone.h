// A dry run's line for a target it read and merged but did not write: the
// windows that would change with their old and new values, or that nothing
// would change.
#pragma once

#include "core/clone_engine.h"

void print_withheld_clone(const clone_outcome& outcome);
