// The batch run: every target entry in order, its heading and one line per
// file, each line shown as soon as its file is done. An ending signal, held
// since start-up, ends the run between two files.
#pragma once

#include "core/engine/clone_engine.h"

// Ends the run with status 0 once an ending signal has arrived: at the
// points where it may stop, with no file left half-done.
void end_run_if_signalled();

// With the writes withheld (--dry-run) each target's line says what would
// change in it instead.
[[noreturn]] void run_batch(clone_writes writes);
