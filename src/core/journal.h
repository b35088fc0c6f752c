// The undo journal of this run. Before the program writes a mode file or a
// template, the file's record (its path, its bytes before and after) goes
// into this run's entry of the journal in the user's state directory and
// reaches the disk; only then is the file written. A writer gathers the
// records of a block of files with journal_add_file, writes them with
// journal_commit_block (one write and one flush) and then writes the files:
//
//   journal_note_origin(journal_origin::set_values);
//   journal_add_file(path, journal_put_back::in_place, old_image, 518, new_image, 518);
//   journal_commit_block();
//   write_at(f, 0, new_image, 518);
//
// (a clone records each target's old image alone: journal_note_clone,
// journal_add_clone).
//
// The entry is made at the first block a run commits; a run that writes
// nothing leaves none. When the journal cannot be written (no state
// directory, a read-only or full disk, a run whose entry would pass the
// journal's 64 MB) the reason is reported once and the run goes on without
// it: the user's command comes first. The entries are numbered; the newest
// 20 are kept, at most 64 MB in all (journal_store.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/journal_format.h"

// What this run's entry says of it: its command line and the directory it
// runs in (read now). Called once at start-up.
void journal_describe_run(int argc, const char* const* argv);

// Marks this run as the undo of run number.
void journal_mark_undo_of(uint32_t number);

// No entry for this run (--no-undo, --dry-run).
void journal_turn_off();
bool journal_is_on();

// Where the reason goes when the journal cannot be written; called once
// per run at most.
void journal_set_problem_report(void (*report)(const char* reason));

// What writes the files from now on (the batch run, a menu item, ...).
void journal_note_origin(journal_origin origin);

// Adds a file's record to the block being gathered. path as the write opens
// it (relative to the run's directory or whole); before null: the file does
// not exist yet; after null: the write removes it.
void journal_add_file(const char* path, journal_put_back how, const uint8_t* before, size_t before_size,
                      const uint8_t* after, size_t after_size);

// A clone's records, each a mode file's path and its old image alone: from
// journal_note_clone on, journal_add_clone records a file whose bytes after
// are its bytes before with the source's wherever the mask byte is 1 (both
// of n bytes, copied).
void journal_note_clone(const uint8_t* mask, const uint8_t* source, size_t n);
void journal_add_clone(const char* path, const uint8_t* before, size_t n);

// Writes the gathered block to the journal and flushes it to the disk,
// making this run's entry at its first block; the block is then empty.
// False when nothing reached the journal (it is off or cannot be written).
bool journal_commit_block();

// Records and commits, for a template about to be replaced whole with after
// (replace_file), the bytes that name holds now, or that it does not exist.
void journal_record_replacement(const char* name, const uint8_t* after, size_t after_size);

// The number of this run's entry; 0 while it has none.
uint32_t journal_run_number();

// Closes this run's entry and forgets it, the description and the origin:
// the journal is on again, as at start (for the tests).
void reset_journal();
