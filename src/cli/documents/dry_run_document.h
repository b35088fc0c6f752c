// --dry-run --json: the batch dry run told as one JSON document, the
// template and source it read and, for each target entry, each file it
// reached with what would change in it. The start-up messages go to
// standard error; a run that ends at start-up prints no document.
#pragma once

#include <cstdint>

#include "core/engine/clone_engine.h"

// A target entry, whose files follow.
void add_dry_run_entry(const char* entry);

// One file of the current entry: before is what it holds before the run's
// write (null when it was skipped and not read).
void add_dry_run_file(const clone_outcome& outcome, const uint8_t* before);

// The document, on standard output.
void print_dry_run_document();
