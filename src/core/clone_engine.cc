// The clone engine. Each match of the entry is opened once by its own path,
// as listed, must be exactly a mode file's length by the look the open
// took, and is read; the mask is applied as its runs of selected bytes. The
// matches go in blocks: the block's targets are opened and read, their old
// images (and the clone's recipe, which gives their new ones) committed to
// the undo journal in one write, and then each is merged, written back with
// one positioned write at offset 0 and reported. Each entry's blocks start
// at one target, so that its first lines come at once, and grow to
// block_limit targets; a block is written early when the process has no
// handle left for its next target's open, which is then tried again.
#include "core/clone_engine.h"

#include <cstring>
#include <string>

#include "core/directory_search.h"
#include "core/file_platform.h"
#include "core/journal.h"
#include "core/program_state.h"

namespace {

constexpr int block_limit = 256;

struct pending_target {
  size_t path_at, name_at;  // where its path and bare name start in block_names
  file_ref f;               // open while its write is to come
  clone_result result;
  file_identity identity;
  uint8_t old_image[mode_size];
};

uint8_t new_image[mode_size];  // the image of the target being written or reported

pending_target block[block_limit];
int block_count = 0;
// The paths of the block's targets, each with its string end, packed, so
// that a block costs its names' length and not a whole path slot each.
std::string block_names;
int block_size = 1;  // this block's target count; doubles up to block_limit

// The runs of selected bytes of the clone mask, found once for each entry.
struct mask_runs {
  int16_t start[mode_size / 2 + 1], length[mode_size / 2 + 1];
  int count = 0;
};

mask_runs runs_of_mask() {
  mask_runs runs;
  for (int k = 0; k < mode_size;) {
    if (program.clone_mask[k] != 1) {
      ++k;
      continue;
    }
    int start = k;
    while (k < mode_size && program.clone_mask[k] == 1) ++k;
    runs.start[runs.count] = static_cast<int16_t>(start);
    runs.length[runs.count++] = static_cast<int16_t>(k - start);
  }
  return runs;
}

mask_runs runs;

// The new image: the old one with every run of selected bytes copied in.
void merge_into_new_image(const uint8_t* old_image) {
  std::memcpy(new_image, old_image, mode_size);
  for (int r = 0; r < runs.count; ++r)
    std::memcpy(new_image + runs.start[r], program.source_image + runs.start[r], static_cast<size_t>(runs.length[r]));
}

// Opens and reads the current match into t; withheld when it is read and
// still open for its write.
void read_match(pending_target& t) {
  size_t path_length = std::strlen(found_file.path);
  t.path_at = block_names.size();
  t.name_at = t.path_at + path_length - std::strlen(found_file.name);
  block_names.append(found_file.path, path_length + 1);
  t.result = clone_result::skipped_unopenable;
  t.identity = {};
  listed_open target = open_listed_for_update(found_file.path);
  t.f = target.f;
  if (t.f < 0) return;
  t.identity = target.identity;
  if (target.length != mode_size)
    t.result = clone_result::skipped_not_mode_size;
  else if (read_at(t.f, 0, t.old_image, mode_size) != static_cast<size_t>(mode_size))
    t.result = clone_result::unreadable;
  else
    t.result = clone_result::withheld;
  if (t.result == clone_result::withheld) return;
  close_file(t.f);
  t.f = -1;
}

void report_target(const pending_target& t, clone_report report) {
  bool imaged = t.result == clone_result::done || t.result == clone_result::withheld;
  report({block_names.c_str() + t.name_at, block_names.c_str() + t.path_at, t.result,
          imaged ? t.old_image : nullptr, imaged ? new_image : nullptr,
          t.result == clone_result::withheld ? t.identity : file_identity{}});
}

// A dry run's match: read and merged, never written, reported at once.
void look_into_match(clone_report report) {
  pending_target& t = block[0];
  read_match(t);
  if (t.result == clone_result::withheld && !t.identity.known) t.identity = identify_file(t.f);
  if (t.f >= 0) close_file(t.f);
  t.f = -1;
  if (t.result == clone_result::withheld) merge_into_new_image(t.old_image);
  report_target(t, report);
  block_names.clear();
}

// Commits the block's records, then writes and reports its targets in turn.
void write_block(clone_report report) {
  for (int k = 0; k < block_count; ++k)
    if (block[k].f >= 0) journal_add_clone(block_names.c_str() + block[k].path_at, block[k].old_image, mode_size);
  journal_commit_block();
  int count = block_count;
  block_count = 0;
  if (block_size < block_limit) block_size *= 2;
  for (int k = 0; k < count; ++k) {
    pending_target& t = block[k];
    if (t.f >= 0) {
      merge_into_new_image(t.old_image);
      bool written = write_image_at_start(t.f, t.old_image, new_image, mode_size);
      bool closed = close_file(t.f);
      t.f = -1;
      t.result = written && closed ? clone_result::done : clone_result::failed;
    }
    report_target(t, report);
  }
  block_names.clear();
}

void take_match(clone_report report, clone_writes writes) {
  if (writes == clone_writes::withheld) {
    look_into_match(report);
    return;
  }
  read_match(block[block_count]);
  if (block[block_count].f < 0 && block_count > 0 && open_lacked_a_handle()) {
    // The block holds the handles: written first, they are free again.
    block_names.resize(block[block_count].path_at);
    write_block(report);
    read_match(block[0]);
  }
  if (++block_count == block_size) write_block(report);
}

}  // namespace

// A wildcard entry reaches every match; a plain name only the one file it
// opens, never the case variants beside it.
void clone_into_pattern(const char* entry, clone_report report, clone_writes writes) {
  runs = runs_of_mask();
  block_size = 1;
  if (writes == clone_writes::made) journal_note_clone(program.clone_mask, program.source_image, mode_size);
  if (!std::strpbrk(entry, "?*")) {
    if (find_named_file(entry)) take_match(report, writes);
  } else {
    for (bool more = find_first_file(entry, file_sizes::not_wanted); more; more = find_next_file())
      take_match(report, writes);
  }
  if (block_count > 0) write_block(report);
}
