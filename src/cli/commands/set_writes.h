// The writes of a scripted edit (--set, --set-from), through the journalled
// write path (journalled_writes.h) as the batch run's: each file read and
// set and, when it is to be written, left open, its outcome told once the
// write path has written it, in order. A template ends its block at once
// (its save replaces the file by name, and a later name must find what it
// leaves); a dry run writes nothing, so its outcomes are told as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "cli/commands/file_setting.h"
#include "core/files/file_platform.h"
#include "core/journal/journalled_writes.h"
#include "core/state/program_state.h"

// A file's write to come.
struct set_write {
  file_ref f = -1;  // open for the write; -1 when the file is not written
  bool is_template = false;
  file_identity identity{};
  size_t before_size = 0;  // 568 for a legacy template
  uint8_t before[template_size], after[template_size];
};

// Starts the run's blocks; report tells each file's outcome, in order.
void begin_set_writes(std::function<void(const file_set&)> report);

// (Before a file is read, write_block_holding of journalled_writes.h
// writes the block first when it holds a write to that same file.)

// Adds a file's outcome to the block, with its write when write.f is open;
// an outcome without a write and nothing before it waiting is told at once.
// A full block is written. A mode file is written with one positioned write
// of its 518 bytes, as the batch run writes a target, a template replaced
// whole by its 618 bytes, as its saves are made; a write or close that fails
// makes the outcome failed, "not written completely", with the system's
// reason.
void add_set_outcome(file_set set, const set_write& write);

// Writes and tells what the block still holds.
void write_set_block();
