#include "cli/set_writes.h"

#include "core/journal.h"
#include "core/program_state.h"

bool write_set_file(file_ref f, const char* path, bool is_template, const uint8_t* before, size_t before_size,
                    const uint8_t* after) {
  // The undo journal's record reaches the disk before the file is written.
  journal_note_origin(journal_origin::set_values);
  journal_add_file(path, is_template ? journal_put_back::replaced : journal_put_back::in_place, before, before_size,
                   after, is_template ? template_size : mode_size);
  journal_commit_block();
  if (is_template) {
    // The save replaces the file by name: the handle is let go first.
    close_file(f);
    return replace_file(path, after, template_size);
  }
  bool written = write_at(f, 0, after, mode_size);
  bool closed = close_file(f);
  return written && closed;
}
