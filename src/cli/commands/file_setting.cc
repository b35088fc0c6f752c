/*
 * Works a list of window settings into the file the directory search stands on, and prints the
 * outcome. set_found_file judges the file by its size, reads it into write.before, builds the new
 * image in write.after and compares the two. If there is something to write, the open handle
 * passes to the caller in write; otherwise write.f stays -1 and a file opened here is closed
 * again. A dry run takes the same path but leaves its result in dry_images, where a later visit to
 * the same file picks it up.
 */
#include "cli/commands/file_setting.h"

#include <array>
#include <cstring>
#include <map>
#include <utility>

#include "cli/commands/set_writes.h"
#include "cli/startup/command_refusal.h"
#include "core/files/file_platform.h"
#include "core/formats/file_kind.h"
#include "core/formats/template_windows.h"
#include "core/search/directory_search.h"
#include "core/state/program_state.h"
#include "core/values/shown_values.h"
#include "core/values/window_lookup.h"
#include "ui/console/console.h"

namespace {

using file_image = std::array<uint8_t, template_size>;

// Keyed by volume and index, not by path, so two names of one file share one image.
std::map<std::pair<uint64_t, uint64_t>, file_image> dry_images;

// The template windows whose flag or mask bytes differ.
std::vector<image_change> template_changes(const uint8_t* before, int flags, const uint8_t* after) {
  std::vector<image_change> changes;
  for (int w = 0; w < window_count; ++w) {
    std::vector<int> offsets = window_offsets(w);
    std::string old_hex = hex_bytes(before, offsets), new_hex = hex_bytes(after, offsets);
    // The old image is read with the flag count of its own kind, the new one with flag_count,
    // since a legacy template has been upgraded by then.
    template_window old_state = shown_template_window(before, flags, w);
    template_window new_state = shown_template_window(after, flag_count, w);
    if (old_hex == new_hex && old_state.flag == new_state.flag) continue;
    image_change change{w, bare_window_name(w), old_state.text, new_state.text, old_hex, new_hex};
    // Different bytes can still be shown as the same text; the hex then stands on both sides of
    // the line instead.
    if (change.old_text == change.new_text) {
      change.old_text = old_hex;
      change.new_text = new_hex;
    }
    changes.push_back(change);
  }
  return changes;
}

}  // namespace

void forget_dry_images() { dry_images.clear(); }

file_set set_found_file(const std::vector<window_setting>& settings, bool dry, set_write& write) {
  // Set before anything can return, so that every early return tells the caller there is no file
  // to write.
  write.f = -1;
  file_kind kind = kind_of_size(found_file.size);
  file_set set{found_file.path, kind_name(kind), set_result::skipped, "", false, {}};
  uint32_t size = found_file.size;
  if (kind == file_kind::none) {
    set.reason = not_a_kind_reason(size);
    return set;
  }
  bool is_template = is_template_kind(kind);
  set.reason = settings_misfit(settings, is_template);
  if (!set.reason.empty()) return set;
  if (settings.empty()) {  // a table's record whose cells leave every window as it is
    set.result = set_result::unchanged;
    return set;
  }
  file_ref f = open_for_update(found_file.path);
  if (f < 0 && !dry && open_lacked_a_handle()) {
    // The block holds the handles: written first, they are free again.
    write_set_block();
    f = open_for_update(found_file.path);
  }
  if (f < 0) {
    set.reason = "it cannot be opened for writing";
    return set;
  }
  file_identity id = identify_file(f);
  // If this file is already waiting in the block under another name, that write has to be made
  // before the read below, which would otherwise start from the old bytes.
  if (!dry) write_block_holding(id, found_file.path);
  uint8_t* before = write.before;
  uint8_t* after = write.after;
  // The copies below take template_size bytes even for a shorter file, so the rest must hold
  // zeros.
  std::memset(before, 0, template_size);
  bool whole = read_whole(f, before, template_size) == static_cast<long>(size);
  if (!whole) {
    close_file(f);
    set.result = set_result::failed;
    set.reason = "it could not be read whole";
    return set;
  }
  if (dry && id.known) {
    file_image read{};
    std::memcpy(read.data(), before, size);
    // try_emplace stores the bytes just read on the first visit and keeps the held image on a
    // later one. The second of two settings of one file thus shows the first one's new value as
    // its old value.
    auto [held, first_time] = dry_images.try_emplace({id.volume, id.index}, read);
    if (!first_time) std::memcpy(before, held->second.data(), template_size);
  }
  std::memcpy(after, before, template_size);
  if (is_template) {
    set.upgraded = kind == file_kind::legacy_template;
    if (set.upgraded) upgrade_legacy_image(after);
    set_template_image(after, settings);
    set.changes = template_changes(before, flag_words_of(kind), after);
  } else {
    set_mode_image(after, settings);
    set.changes = image_changes(before, after);
  }
  size_t new_size = is_template ? template_size : mode_size;
  // An upgrade counts as a change even when no setting altered anything.
  bool same = !set.upgraded && std::memcmp(before, after, new_size) == 0;
  set.result = same ? set_result::unchanged : set_result::changed;
  if (dry && id.known) std::memcpy(dry_images[{id.volume, id.index}].data(), after, template_size);
  if (same || dry) {
    close_file(f);
    return set;
  }
  // From here the caller owns the open handle.
  write.f = f;
  write.is_template = is_template;
  write.identity = id;
  write.before_size = size;
  return set;
}

void print_file_set(const file_set& set, bool dry) {
  // Both template kinds print as "Template"; a file of no known kind prints as "Mode File".
  const char* kind = set.kind == "mode" || set.kind.empty() ? "Mode File" : "Template";
  const char* path = set.path.c_str();
  switch (set.result) {
    case set_result::skipped:
      begin_message_on_standard_error();
      print_at_cursor("Cannot set %s: %s.\n", path, set.reason.c_str());
      end_message_on_standard_error();
      return;
    case set_result::failed: print_at_cursor("%s %s: FAILED: %s\n", kind, path, set.reason.c_str()); return;
    case set_result::unchanged:
      print_at_cursor("%s %s %s\n", kind, path, dry ? "would not change" : "unchanged");
      return;
    case set_result::changed: break;
  }
  const char* lead = dry ? " would change:" : ":";
  if (set.upgraded) print_at_cursor("%s %s%s upgraded from a legacy template\n", kind, path, lead);
  for (const image_change& change : set.changes) {
    // The values as --show prints them, one glyph a byte.
    print_at_cursor("%s %s%s %s ", kind, path, lead, change.label.c_str());
    put_glyphs(change.old_text.data(), change.old_text.size());
    print_at_cursor(" -> ");
    put_glyphs(change.new_text.data(), change.new_text.size());
    print_at_cursor("\n");
  }
}
