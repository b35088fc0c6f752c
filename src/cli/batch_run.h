// The batch run: every target entry in order, its heading and one line per
// file, each line shown as soon as its file is done. An ending signal ends
// the run between two files.
#pragma once

#include "core/clone_engine.h"

// With the writes withheld (--dry-run) each target's line says what would
// change in it instead.
[[noreturn]] void run_batch(clone_writes writes);
