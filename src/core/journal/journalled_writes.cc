// The block of files to come: gathered in order, their records committed
// to the journal in one write and one flush, then each written and told in
// turn, and the block's outcome handed to the journal.
#include "core/journal/journalled_writes.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/journal/journal.h"
#include "core/locks/lock_waits.h"
#include "core/state/ascii_case.h"
#include "core/state/program_state.h"

namespace {

constexpr size_t block_limit = 256;

enum class write_kind : uint8_t { mode, clone, replace, removal, told };

uint8_t merged[mode_size];  // the new image of the clone's target being written

struct pending_file {
  size_t tag;
  write_kind kind;
  std::string path;
  file_ref f;
  file_identity identity;
  bool existed;
  size_t before_size, after_size;
  uint8_t before[mode_size], after[mode_size];  // a mode file's
  std::vector<uint8_t> old_file, new_file;      // a template's, of any size

  const uint8_t* old_bytes() const {
    return kind == write_kind::replace || kind == write_kind::removal ? old_file.data() : before;
  }
  const uint8_t* new_bytes() const {
    return kind == write_kind::replace ? new_file.data() : kind == write_kind::clone ? merged : after;
  }
};

struct write_path {
  write_report report;
  std::vector<pending_file> block;
  size_t used = 0;        // files in the block
  size_t block_size = 1;  // this block's file count; doubles up to block_limit
  bool stopped = false;
  size_t left_unwritten = 0;
  void (*merge)(const uint8_t* before, uint8_t* after) = nullptr;
};

write_path writes;

journal_identity journal_id(const file_identity& id) { return {id.known, id.volume, id.index}; }

pending_file& next_slot(size_t tag, write_kind kind, const char* path) {
  if (writes.block.size() < block_limit) writes.block.resize(block_limit);
  pending_file& p = writes.block[writes.used++];
  p.tag = tag;
  p.kind = kind;
  p.path = path;
  p.f = -1;
  p.identity = {};
  p.existed = true;
  p.before_size = p.after_size = 0;
  p.old_file.clear();
  p.new_file.clear();
  return p;
}

void slot_added() {
  if (writes.used >= writes.block_size) write_pending_files();
}

void record(const pending_file& p) {
  switch (p.kind) {
    case write_kind::mode:
      journal_add_file(p.path.c_str(), journal_put_back::in_place, p.before, p.before_size, p.after, p.after_size,
                       journal_id(p.identity));
      break;
    case write_kind::clone: journal_add_clone(p.path.c_str(), p.before, p.before_size, journal_id(p.identity)); break;
    case write_kind::replace:
      journal_add_file(p.path.c_str(), journal_put_back::replaced, p.existed ? p.old_bytes() : nullptr, p.before_size,
                       p.new_bytes(), p.after_size, {});
      break;
    case write_kind::removal:
      journal_add_file(p.path.c_str(), journal_put_back::replaced, p.old_bytes(), p.before_size, nullptr, 0,
                       journal_id(p.identity));
      break;
    case write_kind::told: break;
  }
}

// The system's reason for a write that failed; a write that took part of
// the bytes and said nothing has none of its own.
std::string system_words() { return errno ? std::strerror(errno) : "the system wrote only part of it"; }

// Writes one file of the block; its reason when it fails.
bool write_one(pending_file& p, std::string& reason) {
  errno = 0;
  bool done = false;
  switch (p.kind) {
    case write_kind::clone:
    case write_kind::mode: {
      // A clone's new image is merged where one file's is, in turn.
      if (p.kind == write_kind::clone) {
        writes.merge(p.before, merged);
        p.after_size = p.before_size;
      }
      bool written = write_image_at_start(p.f, p.before, p.new_bytes(), p.before_size);
      if (!written) reason = system_words();
      bool closed = close_file(p.f);
      if (written && !closed) reason = system_words();
      p.f = -1;
      done = written && closed;
      break;
    }
    case write_kind::replace:
      done = replace_file(p.path.c_str(), p.new_bytes(), p.after_size);
      if (!done) reason = system_words();
      if (done) {
        file_ref f = open_for_reading(p.path.c_str());
        p.identity = f >= 0 ? identify_file(f) : file_identity{};
        if (f >= 0) close_file(f);
      }
      break;
    case write_kind::removal:
      done = remove_file(p.path.c_str());
      if (!done) reason = system_words();
      break;
    case write_kind::told: break;
  }
  return done;
}

}  // namespace

void begin_writes(write_report report) {
  writes.report = std::move(report);
  writes.used = 0;
  writes.block_size = 1;
  writes.stopped = false;
  writes.left_unwritten = 0;
}

void note_clone_merge(void (*merge)(const uint8_t* before, uint8_t* after)) { writes.merge = merge; }

void add_mode_write(size_t tag, const char* path, file_ref f, const file_identity& identity, const uint8_t* before,
                    const uint8_t* after, size_t n) {
  pending_file& p = next_slot(tag, write_kind::mode, path);
  p.f = f;
  p.identity = identity;
  p.before_size = p.after_size = n;
  std::memcpy(p.before, before, n);
  std::memcpy(p.after, after, n);
  slot_added();
}

void add_clone_write(size_t tag, const char* path, file_ref f, const file_identity& identity, const uint8_t* before,
                     size_t n) {
  pending_file& p = next_slot(tag, write_kind::clone, path);
  p.f = f;
  p.identity = identity;
  p.before_size = n;
  if (before != p.before) std::memcpy(p.before, before, n);
  slot_added();
}

uint8_t* next_mode_image() {
  if (writes.block.size() < block_limit) writes.block.resize(block_limit);
  return writes.block[writes.used].before;
}

void add_template_write(size_t tag, const char* path, const uint8_t* before, size_t before_size, const uint8_t* after,
                        size_t n) {
  pending_file& p = next_slot(tag, write_kind::replace, path);
  p.existed = before != nullptr;
  p.before_size = before ? before_size : 0;
  if (before) p.old_file.assign(before, before + before_size);
  if (p.old_file.empty()) p.old_file.push_back(0);  // an empty file's bytes stand somewhere
  p.after_size = n;
  p.new_file.assign(after, after + n);
  if (p.new_file.empty()) p.new_file.push_back(0);
  // A later name must find what the save leaves: the block ends here.
  write_pending_files();
}

void add_removal(size_t tag, const char* path, const uint8_t* before, size_t n) {
  pending_file& p = next_slot(tag, write_kind::removal, path);
  p.before_size = n;
  p.old_file.assign(before, before + n);
  if (p.old_file.empty()) p.old_file.push_back(0);
  write_pending_files();
}

void add_told_outcome(size_t tag, const char* path) {
  if (writes.used == 0) {
    writes.report({tag, path, write_result::told, "", nullptr, nullptr, {}});
    return;
  }
  next_slot(tag, write_kind::told, path);
  slot_added();
}

bool make_room_for_open() {
  if (!open_lacked_a_handle() || writes.used == 0) return false;
  write_pending_files();
  return true;
}

void write_pending_files() {
  if (writes.used == 0) return;
  size_t count = writes.used;
  writes.used = 0;
  for (size_t k = 0; k < count; ++k) record(writes.block[k]);
  bool recorded = journal_commit_block();
  if (writes.block_size < block_limit) writes.block_size *= 2;
  // A signal that came while the records went in (or while the journal's
  // lock was waited for) stops the block before its first write.
  if (stop_requested()) writes.stopped = true;
  size_t record_number = 0;
  for (size_t k = 0; k < count; ++k) {
    pending_file& p = writes.block[k];
    bool is_write = p.kind != write_kind::told;
    if (writes.stopped) {
      if (p.f >= 0) close_file(p.f);
      p.f = -1;
      if (is_write) {
        ++record_number;
        ++writes.left_unwritten;
      }
      continue;
    }
    std::string reason;
    write_result result = write_result::told;
    if (is_write) {
      bool done = write_one(p, reason);
      result = done ? write_result::written : write_result::failed;
      // A template replaced by a new file has a new identity; a mode file
      // written in place keeps the one its record holds.
      journal_identity after_id = journal_id(p.identity);
      if (recorded)
        journal_file_outcome(record_number, p.path.c_str(), done, p.kind == write_kind::replace ? &after_id : nullptr);
      else if (done)
        journal_written_unrecorded();
      ++record_number;
    }
    writes.report({p.tag, p.path.c_str(), result, reason.c_str(), is_write ? p.old_bytes() : nullptr,
                   is_write ? p.new_bytes() : nullptr, p.identity});
    if (stop_requested()) writes.stopped = true;
  }
  if (writes.stopped) journal_end_run(journal_stop::signal);
}

void end_writes() { write_pending_files(); }

bool writes_stopped() { return writes.stopped; }

size_t writes_left_unwritten() { return writes.left_unwritten; }

void write_block_holding(const file_identity& identity, const char* path) {
  size_t n = std::strlen(path);
  for (size_t k = 0; k < writes.used; ++k) {
    const pending_file& p = writes.block[k];
    if (p.f < 0) continue;
    bool same = p.identity.known && identity.known
                    ? p.identity.volume == identity.volume && p.identity.index == identity.index
                    : p.path.size() == n && same_text_ignoring_case(p.path.data(), path, n);
    if (same) {
      write_pending_files();
      return;
    }
  }
}
