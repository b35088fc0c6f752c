// The one journalled write path: every file the program writes (a clone's
// targets, a scripted edit's files, the menu's saves, the legacy upgrade, a
// template made at the prompt or by the dialog, the source's save, an
// undo's files) is written here, in blocks.
//
// Calling sequence, with its states:
//   journal_note_origin(origin);             what writes them (journal.h)
//   begin_writes(report);                    idle -> gathering; blocks start at one file
//   for each file, in order:
//     open it; when the open found no handle free and make_room_for_open()
//       wrote the block, open it again
//     add_mode_write / add_clone_write / add_template_write / add_removal /
//       add_told_outcome                     a full block is written at once
//   end_writes();                            what is left is written; -> idle
//   writes_stopped()                         an ending signal stopped them: end the run
//
// Invariants:
// 1. No file is written before a flushed record of its old bytes stands in
//    this run's journal entry; where the journal is off (--no-undo, a dry
//    run) or has stopped, the entry's head (where there is one) says so
//    before the write.
// 2. Files are written, and told to the report, in the order they were
//    added; an outcome without a write is told after the files before it.
// 3. A mode file is written with one positioned write of its whole image at
//    offset 0, its old image put back should that write stop part-way; a
//    template is replaced whole (replace_file) or, made by the run, removed
//    by an undo. Nothing else is ever written.
// 4. Once a block is written, the entry learns which of its files were
//    written, with the identity each file has now.
// 5. An ending signal stops the work here alone, between two files: the
//    rest of the block is not written, the entry says the run stopped short
//    and what it wrote, and writes_stopped() turns true.
// 6. A block holds at most 256 files; each mode file is held open only from
//    its reading to its write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/files/file_platform.h"
#include "core/journal/journal_format.h"

enum class write_result {
  written,      // the new bytes are in the file (or it is removed)
  failed,       // the write did not take (reason)
  told,         // an outcome without a write
  not_written,  // an ending signal came first
};

struct written_file {
  size_t tag;  // the caller's
  const char* path;
  write_result result;
  const char* reason;     // why it failed, in words; empty otherwise
  const uint8_t* before;  // the old and new bytes of a write; null for a told outcome
  const uint8_t* after;
  file_identity identity;  // the file as the write left it
};

using write_report = std::function<void(const written_file&)>;

void begin_writes(write_report report);

// A mode file held open as f (its identity as the open told it): n bytes
// before and after; the write path closes f.
void add_mode_write(size_t tag, const char* path, file_ref f, const file_identity& identity, const uint8_t* before,
                    const uint8_t* after, size_t n);
// A clone's target: its bytes after are its bytes before merged by the
// clone's recipe, journal_note_clone's, through merge.
void note_clone_merge(void (*merge)(const uint8_t* before, uint8_t* after));
void add_clone_write(size_t tag, const char* path, file_ref f, const file_identity& identity, const uint8_t* before,
                     size_t n);
// Where the next mode file's bytes before may be read, so that they are not
// copied again (a clone's target read in place).
uint8_t* next_mode_image();
// A template to be replaced whole with after (n bytes): before as it stands
// now (null: there is none), read by the caller.
void add_template_write(size_t tag, const char* path, const uint8_t* before, size_t before_size, const uint8_t* after,
                        size_t n);
// A template that the run being undone made, holding before: removed.
void add_removal(size_t tag, const char* path, const uint8_t* before, size_t n);
// An outcome that writes nothing, told in its turn.
void add_told_outcome(size_t tag, const char* path);

// Writes what the block holds when the last open failed for want of a free
// handle; true when it wrote something (so the open may be tried again).
bool make_room_for_open();
// Writes what the block holds now.
void write_pending_files();

void end_writes();
bool writes_stopped();
// The files of the block that an ending signal left unwritten.
size_t writes_left_unwritten();

// Whether the block holds a write to the file of this identity (or, where
// no identity is known, of this path, case aside): it is then written
// first, so that the file is read as that write leaves it.
void write_block_holding(const file_identity& identity, const char* path);
