// This run's entry of the undo journal, in the user's state directory. The
// one write path (journalled_writes.h) is its only writer: it adds a block's
// records, commits them (one write and one flush, the entry's head and its
// directory made durable with the first), writes the block's files, and
// then tells the entry which of them were written.
//
// The entry is made at the first block a run commits; a run that writes
// nothing leaves none. Its head says what became of the run: running,
// ended, or stopped short (the journal could not be written, the entry
// reached the journal's 64 MB, an ending signal), with the files recorded,
// written, and written without a record. When the journal cannot be
// written (no state directory, one that cannot be listed or is not this
// user's alone, a read-only or full disk, a flush the file system refuses)
// the reason is reported once and the run goes on without it: the user's
// command comes first. The entries are numbered; the newest 20 are kept, at
// most 64 MB in all (journal_store.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/journal/journal_format.h"

// What this run's entry says of it: its command line and the directory it
// runs in (read now). Called once at start-up.
void journal_describe_run(int argc, const char* const* argv);

// Marks this run as the undo of run number.
void journal_mark_undo_of(uint32_t number);

// An undo's head: how many files it sets out to put back.
void journal_note_planned(uint32_t files);
// An undo came to one more file (put back or not).
void journal_note_reached();
// An undo's entry may hold as much as the entry it undoes, of bytes (its
// files cost it about as much as they cost that run), past the 64 MB; and
// the run it undoes is not pruned while it runs.
void journal_allow_entry_of(uint64_t bytes);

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
                      const uint8_t* after, size_t after_size, const journal_identity& identity);

// A clone's records, each a mode file's path and its old image alone: from
// journal_note_clone on, journal_add_clone records a file whose bytes after
// are its bytes before with the source's wherever the mask byte is 1 (both
// of n bytes, copied).
void journal_note_clone(const uint8_t* mask, const uint8_t* source, size_t n);
void journal_add_clone(const char* path, const uint8_t* before, size_t n, const journal_identity& identity);

// Writes the gathered block to the journal and flushes it to the disk,
// making this run's entry at its first block; the block is then empty.
// False when nothing reached the journal (it is off or cannot be written).
bool journal_commit_block();

// What became of record k of the block last committed, the file at path:
// written (with the identity the file has now, where a replacement gave it
// a new one) or not.
void journal_file_outcome(size_t k, const char* path, bool written, const journal_identity* identity_after);
// A file written without a record, after this run's entry began.
void journal_written_unrecorded();

// Ends this run's entry: the last block's outcome and the head written and
// flushed; why the run stopped, when it did. The entry is let go.
void journal_end_run(journal_stop why = journal_stop::none);

// Closes this run's entry and forgets it, the description and the origin:
// the journal is on again, as at start (for the tests).
void reset_journal();
