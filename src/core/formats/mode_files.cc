// The file operations of mode and template files. A template travels as
// one 618-byte image: the clone mask, then the flags as little-endian words.
// Reads fill that image over the program's current values, so a short read
// changes only what it read; writes build it whole and replace the file.
#include "core/formats/mode_files.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/files/file_platform.h"
#include "core/formats/file_kind.h"
#include "core/journal/journal.h"
#include "core/journal/journal_format.h"
#include "core/journal/journalled_writes.h"
#include "core/locks/directory_locks.h"
#include "core/search/directory_listing.h"
#include "core/search/directory_search.h"
#include "core/state/program_state.h"

namespace {

// The template in memory, kept across an operation that passes through it.
struct kept_template {
  uint8_t mask[mode_size];
  int16_t flags[flag_count];
};

kept_template keep_template() {
  kept_template kept;
  std::memcpy(kept.mask, program.clone_mask, sizeof kept.mask);
  std::memcpy(kept.flags, program.window_flags, sizeof kept.flags);
  return kept;
}

void give_template_back(const kept_template& kept) {
  std::memcpy(program.clone_mask, kept.mask, sizeof kept.mask);
  std::memcpy(program.window_flags, kept.flags, sizeof kept.flags);
}

void encode_template(uint8_t* image) {
  std::memcpy(image, program.clone_mask, mode_size);
  for (int w = 0; w < flag_count; ++w) {
    uint16_t word = static_cast<uint16_t>(program.window_flags[w]);
    image[mode_size + 2 * w] = static_cast<uint8_t>(word & 0xFF);
    image[mode_size + 2 * w + 1] = static_cast<uint8_t>(word >> 8);
  }
}

void decode_template(const uint8_t* image) {
  std::memcpy(program.clone_mask, image, mode_size);
  for (int w = 0; w < flag_count; ++w) program.window_flags[w] = template_flag(image, w);
}

// Reads the mask and the flag words of an open template of this kind over
// the program's current values; a legacy template is upgraded on the way.
void read_template(file_ref f, file_kind kind) {
  uint8_t image[template_size];
  encode_template(image);
  read_at(f, 0, image, static_cast<size_t>(mode_size + 2 * flag_words_of(kind)));
  if (kind == file_kind::legacy_template) upgrade_legacy_image(image);
  decode_template(image);
}

bool read_template_file(const char* name, file_kind kind) {
  file_ref f = open_for_update(name);
  if (f < 0) return false;
  read_template(f, kind);
  close_file(f);
  return true;
}

// The bytes that stand under path now, for the journal: false when a file
// stands there that cannot be read (the save is then refused while the
// journal keeps an undo: no write goes unrecorded).
bool bytes_now(const char* path, std::vector<uint8_t>& bytes, bool& exists) {
  file_ref f = open_for_reading(path);
  exists = f >= 0;
  if (!exists) return !anything_at(path) || !journal_is_on();
  bool read = read_whole(f, bytes, journal_image_limit);
  close_file(f);
  return read || !journal_is_on();
}

// Writes one file through the journalled write path; true when it was
// written.
template <typename add_write>
bool write_through_journal(add_write add) {
  bool written = false;
  begin_writes([&](const written_file& w) { written = w.result == write_result::written; });
  add();
  end_writes();
  return written;
}

// Holds the directory of name, from before its file is read to after it is
// written, while do_save runs.
template <typename save>
bool holding_directory_of(const char* name, save do_save) {
  bool stopped;
  size_t held = hold_directories_of({name}, stopped);
  if (stopped) return false;
  bool saved = do_save();
  release_directories(held);
  return saved;
}

bool write_template_now(const char* name) {
  uint8_t image[template_size];
  encode_template(image);
  char path[found_path_slot];
  std::vector<uint8_t> before;
  bool exists;
  if (!resolve_name(name, path, sizeof path) || !bytes_now(path, before, exists)) return false;
  static const uint8_t empty_file = 0;
  const uint8_t* old_bytes = !exists ? nullptr : before.empty() ? &empty_file : before.data();
  return write_through_journal([&] { add_template_write(0, path, old_bytes, before.size(), image, sizeof image); });
}

bool write_template(const char* name) {
  return holding_directory_of(name, [&] { return write_template_now(name); });
}

bool save_source_now() {
  file_ref f = open_for_update(program.source_name);
  if (f < 0) return false;
  // A file that is no longer a mode file is not made into one, nor has its
  // start overwritten; one that cannot be read is not written: its old
  // bytes would be lost to the undo, and a write cut short could not be put
  // right.
  uint8_t before[mode_size];
  char path[found_path_slot];
  if (read_whole(f, before, mode_size) != mode_size || !resolve_name(program.source_name, path, sizeof path)) {
    close_file(f);
    return false;
  }
  file_identity identity = identify_file(f);
  return write_through_journal([&] { add_mode_write(0, path, f, identity, before, program.source_image, mode_size); });
}

}  // namespace

int16_t template_flag(const uint8_t* image, int w) {
  return static_cast<int16_t>(static_cast<uint16_t>(image[mode_size + 2 * w] | image[mode_size + 2 * w + 1] << 8));
}

bool load_template(const char* name) { return read_template_file(name, file_kind::template_file); }

bool read_legacy_template(const char* name) { return read_template_file(name, file_kind::legacy_template); }

bool upgrade_legacy_template(const char* name) {
  return holding_directory_of(name, [&] {
    kept_template was = keep_template();
    if (!read_legacy_template(name)) return false;
    if (write_template_now(name)) return true;
    give_template_back(was);
    return false;
  });
}

bool upgrade_legacy_template_on_disk(const char* name) {
  kept_template was = keep_template();
  bool upgraded = upgrade_legacy_template(name);
  give_template_back(was);
  return upgraded;
}

bool save_template() { return write_template(program.template_name); }

bool create_empty_template() {
  std::memset(program.clone_mask, 0, sizeof program.clone_mask);
  std::memset(program.window_flags, 0, sizeof program.window_flags);
  return save_template();
}

bool load_source_mode(const char* name) {
  file_ref f = open_for_update(name);
  if (f < 0) return false;
  read_at(f, 0, program.source_image, mode_size);
  close_file(f);
  return true;
}

bool save_source_mode() {
  return holding_directory_of(program.source_name, [] { return save_source_now(); });
}
