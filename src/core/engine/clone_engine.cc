// The clone engine. Each match of the entry is opened once by its own path,
// as listed, must be exactly a mode file's length by the look the open
// took, and is read; the mask is applied as its runs of selected bytes. The
// matches go to the journalled write path (journalled_writes.h), which
// records their old images in blocks, merges and writes each one and hands
// it back to be reported; when the process has no handle left for the next
// target's open, the block is written first and the open tried again.
#include "core/engine/clone_engine.h"

#include <cstring>

#include "core/files/file_platform.h"
#include "core/journal/journal.h"
#include "core/journal/journalled_writes.h"
#include "core/search/directory_search.h"
#include "core/state/program_state.h"

namespace {

uint8_t old_image[mode_size];  // a dry run's match as read
uint8_t new_image[mode_size];  // the image of a dry run's match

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
clone_report entry_report = nullptr;

// The new image: the old one with every run of selected bytes copied in.
void merge_image(const uint8_t* before, uint8_t* after) {
  std::memcpy(after, before, mode_size);
  for (int r = 0; r < runs.count; ++r)
    std::memcpy(after + runs.start[r], program.source_image + runs.start[r], static_cast<size_t>(runs.length[r]));
}

struct read_target {
  clone_result result;
  listed_open open;
};

// Opens and reads the current match into image; withheld when it is read
// and still open for its write.
read_target read_match(uint8_t* image) {
  read_target t{clone_result::skipped_unopenable, open_listed_for_update(found_file.path)};
  if (t.open.f < 0) return t;
  if (t.open.length != mode_size)
    t.result = clone_result::skipped_not_mode_size;
  else if (read_at(t.open.f, 0, image, mode_size) != static_cast<size_t>(mode_size))
    t.result = clone_result::unreadable;
  else
    t.result = clone_result::withheld;
  if (t.result == clone_result::withheld) return t;
  close_file(t.open.f);
  t.open.f = -1;
  return t;
}

// Every match of an entry has the entry's directory part: its length is
// found once an entry.
size_t entry_directory_length = 0;

const char* bare_name(const char* path) { return path + entry_directory_length; }

// A written (or told) target, as the write path hands it back; a told
// outcome carries its result as its tag.
void report_written(const written_file& w) {
  clone_result result = static_cast<clone_result>(w.tag);
  if (w.result == write_result::written)
    result = clone_result::done;
  else if (w.result == write_result::failed)
    result = clone_result::failed;
  bool imaged = result == clone_result::done;
  entry_report(
      {bare_name(w.path), w.path, result, imaged ? w.before : nullptr, imaged ? w.after : nullptr, {}, w.reason});
}

// A dry run's match: read and merged, never written, reported at once.
void look_into_match(clone_report report) {
  read_target t = read_match(old_image);
  file_identity identity = t.open.identity;
  if (t.result == clone_result::withheld && !identity.known) identity = identify_file(t.open.f);
  if (t.open.f >= 0) close_file(t.open.f);
  bool imaged = t.result == clone_result::withheld;
  if (imaged) merge_image(old_image, new_image);
  report({found_file.name, found_file.path, t.result, imaged ? old_image : nullptr, imaged ? new_image : nullptr,
          imaged ? identity : file_identity{}, ""});
}

void take_match(clone_report report, clone_writes writes) {
  if (writes == clone_writes::withheld) {
    look_into_match(report);
    return;
  }
  // Read where the write path keeps it for the block.
  uint8_t* image = next_mode_image();
  read_target t = read_match(image);
  // The block holds the handles: written first, they are free again.
  if (t.open.f < 0 && t.result == clone_result::skipped_unopenable && make_room_for_open()) {
    image = next_mode_image();
    t = read_match(image);
  }
  if (t.result == clone_result::withheld)
    add_clone_write(static_cast<size_t>(clone_result::done), found_file.path, t.open.f, t.open.identity, image,
                    mode_size);
  else
    add_told_outcome(static_cast<size_t>(t.result), found_file.path);
}

}  // namespace

// A wildcard entry reaches every match; a plain name only the one file it
// opens, never the case variants beside it.
bool clone_into_pattern(const char* entry, clone_report report, clone_writes writes) {
  runs = runs_of_mask();
  entry_report = report;
  entry_directory_length = directory_part_length(entry);
  if (writes == clone_writes::made) {
    journal_note_clone(program.clone_mask, program.source_image, mode_size);
    note_clone_merge(merge_image);
    begin_writes(report_written);
  }
  if (!std::strpbrk(entry, "?*")) {
    if (find_named_file(entry)) take_match(report, writes);
  } else {
    for (bool more = find_first_file(entry, file_sizes::not_wanted); more;
         more = !(writes == clone_writes::made && writes_stopped()) && find_next_file())
      take_match(report, writes);
  }
  if (writes == clone_writes::made) end_writes();
  return writes == clone_writes::withheld || !writes_stopped();
}

size_t targets_left_unwritten(int next_entry) {
  const auto& entries = program.targets;
  int count = program.target_count;
  size_t left = writes_left_unwritten();
  // The search still stands at the stopped entry's last match taken.
  while (find_next_file()) ++left;
  for (int j = next_entry; j < count; ++j) {
    if (!std::strpbrk(entries[j], "?*")) {
      left += find_named_file(entries[j]) ? 1 : 0;
      continue;
    }
    for (bool more = find_first_file(entries[j], file_sizes::not_wanted); more; more = find_next_file()) ++left;
  }
  return left;
}
