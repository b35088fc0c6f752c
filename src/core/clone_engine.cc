// The clone engine. Each match of the entry is opened by its own path, must
// be exactly a mode file's length once open, and receives every run of
// consecutive offsets whose mask byte is 1 with one positioned write; one
// line per match tells what became of it.
#include "core/clone_engine.h"

#include <cstring>

#include "core/directory_search.h"
#include "core/file_system.h"
#include "core/program_state.h"
#include "core/slot_text.h"
#include "ui/console.h"

namespace {

void report(const char* name, const char* outcome) {
  print_at_cursor("                             Mode File %s %s\n", name, outcome);
}

// Writes the selected runs of the source image; false when a write failed.
bool write_selected_runs(file_ref f) {
  bool all_written = true;
  int k = 0;
  while (k < mode_size) {
    if (program.clone_mask[k] != 1) {
      ++k;
      continue;
    }
    int end = k + 1;
    while (end < mode_size && program.clone_mask[end] == 1) ++end;
    if (!write_at(f, k, program.source_image + k, static_cast<size_t>(end - k))) all_written = false;
    k = end;
  }
  return all_written;
}

void clone_into_file(const char* path, const char* name) {
  file_ref f = open_for_update(path);
  if (f < 0) return report(name, "skipped: cannot be opened for update");
  if (file_length(f) != mode_size) {
    close_file(f);
    return report(name, "skipped: not a 518-byte mode file");
  }
  bool written = write_selected_runs(f);
  bool closed = close_file(f);
  report(name, written && closed ? "Done!" : "FAILED: not written completely");
}

void clone_into_match() { clone_into_file(found_file.path, found_file.name); }

}  // namespace

// A wildcard entry reaches every match; a plain name only the one file it
// opens, never the case variants beside it.
void clone_into_pattern(const char* entry) {
  if (!std::strpbrk(entry, "?*")) {
    if (find_named_file(entry)) clone_into_match();
    return;
  }
  for (bool more = find_first_file(entry); more; more = find_next_file()) clone_into_match();
}
