// The clone engine. Each match of the entry is opened by its own path, must
// be exactly a mode file's length once open, and is read, merged with the
// source bytes whose mask byte is 1, and written back with one positioned
// write at offset 0.
#include "core/clone_engine.h"

#include <cstring>

#include "core/directory_search.h"
#include "core/file_platform.h"
#include "core/program_state.h"

namespace {

// The result of one target, with its images when it was read.
clone_result merge_into_file(file_ref f, uint8_t* old_image, uint8_t* new_image, clone_writes writes) {
  if (file_length(f) != mode_size) return clone_result::skipped_not_mode_size;
  if (read_at(f, 0, old_image, mode_size) != static_cast<size_t>(mode_size)) return clone_result::failed;
  for (int k = 0; k < mode_size; ++k)
    new_image[k] = program.clone_mask[k] == 1 ? program.source_image[k] : old_image[k];
  if (writes == clone_writes::withheld) return clone_result::withheld;
  return write_at(f, 0, new_image, mode_size) ? clone_result::done : clone_result::failed;
}

void clone_into_match(clone_report report, clone_writes writes) {
  uint8_t old_image[mode_size], new_image[mode_size];
  clone_outcome outcome{found_file.name, found_file.path, clone_result::skipped_unopenable, nullptr, nullptr, {}};
  file_ref f = open_for_update(found_file.path);
  if (f >= 0) {
    outcome.result = merge_into_file(f, old_image, new_image, writes);
    if (outcome.result == clone_result::withheld) outcome.identity = identify_file(f);
    if (!close_file(f) && outcome.result == clone_result::done) outcome.result = clone_result::failed;
  }
  if (outcome.result == clone_result::done || outcome.result == clone_result::withheld) {
    outcome.old_image = old_image;
    outcome.new_image = new_image;
  }
  report(outcome);
}

}  // namespace

// A wildcard entry reaches every match; a plain name only the one file it
// opens, never the case variants beside it.
void clone_into_pattern(const char* entry, clone_report report, clone_writes writes) {
  if (!std::strpbrk(entry, "?*")) {
    if (find_named_file(entry)) clone_into_match(report, writes);
    return;
  }
  for (bool more = find_first_file(entry); more; more = find_next_file()) clone_into_match(report, writes);
}
