// The clone engine. Each match of the entry is opened once by its own path,
// as listed, must be exactly a mode file's length by the look the open
// took, and is read, merged with the source bytes whose mask byte is 1, and
// written back with one positioned write at offset 0. The mask is applied
// as its runs of selected bytes.
#include "core/clone_engine.h"

#include <cstring>

#include "core/directory_search.h"
#include "core/file_platform.h"
#include "core/program_state.h"

namespace {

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
void merge_images(const uint8_t* old_image, uint8_t* new_image) {
  std::memcpy(new_image, old_image, mode_size);
  for (int r = 0; r < runs.count; ++r)
    std::memcpy(new_image + runs.start[r], program.source_image + runs.start[r], static_cast<size_t>(runs.length[r]));
}

// The result of one target, with its images when it was read.
clone_result merge_into_file(const listed_open& target, uint8_t* old_image, uint8_t* new_image,
                             clone_writes writes) {
  if (target.length != mode_size) return clone_result::skipped_not_mode_size;
  if (read_at(target.f, 0, old_image, mode_size) != static_cast<size_t>(mode_size)) return clone_result::unreadable;
  merge_images(old_image, new_image);
  if (writes == clone_writes::withheld) return clone_result::withheld;
  return write_at(target.f, 0, new_image, mode_size) ? clone_result::done : clone_result::failed;
}

void clone_into_match(clone_report report, clone_writes writes) {
  uint8_t old_image[mode_size], new_image[mode_size];
  clone_outcome outcome{found_file.name, found_file.path, clone_result::skipped_unopenable, nullptr, nullptr, {}};
  listed_open target = open_listed_for_update(found_file.path);
  if (target.f >= 0) {
    outcome.result = merge_into_file(target, old_image, new_image, writes);
    if (outcome.result == clone_result::withheld)
      outcome.identity = target.identity.known ? target.identity : identify_file(target.f);
    if (!close_file(target.f) && outcome.result == clone_result::done) outcome.result = clone_result::failed;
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
  runs = runs_of_mask();
  if (!std::strpbrk(entry, "?*")) {
    if (find_named_file(entry)) clone_into_match(report, writes);
    return;
  }
  for (bool more = find_first_file(entry, file_sizes::not_wanted); more; more = find_next_file())
    clone_into_match(report, writes);
}
