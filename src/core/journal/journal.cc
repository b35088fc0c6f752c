// This run's entry of the undo journal: described at start-up, made at the
// first committed block under the journal's lock (numbered one past the
// newest entry of a listing that succeeded, older runs pruned to make
// room), its file and directory flushed, then grown block by block, each
// block one write and one flush, the outcome of the block before riding in
// the same write. When any step fails the journal is off for the rest of
// the run, the head says so before another file is written, and the
// reason is reported once.
#include "core/journal/journal.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/files/working_directory.h"
#include "core/journal/journal_platform.h"
#include "core/journal/journal_store.h"
#include "core/locks/lock_waits.h"

namespace {

struct run_journal {
  bool off = false;
  journal_run run;
  journal_head head;
  journal_origin origin = journal_origin::batch_clone;
  std::vector<uint8_t> block;
  size_t block_files = 0;             // records in the block being gathered
  std::vector<uint8_t> mask, source;  // the clone's recipe
  bool recipe_in_entry = false;       // it stands in the entry before the block's end
  // The block last committed: its first record's number and what became
  // of each of its files, not yet in the entry.
  uint32_t outcome_first = 0;
  std::vector<journal_written> outcome;
  std::vector<journal_identity> outcome_ids;  // empty unless a file has a new identity
  // The hash of each recorded file's path as it is written, counted once
  // a path at the run's end. A record is at least an image, so the entry's
  // 64 MB bound also bounds this list.
  std::vector<uint64_t> written_paths;
  std::string dir;
  journal_handle file = -1;
  uint32_t number = 0;
  uint64_t end = 0;                           // bytes of this run's entry
  uint64_t entry_limit = journal_size_limit;  // the most this run's entry may hold
  uint64_t others = 0;                        // bytes of the other entries, as last listed
  bool pruned_all = false;                    // nothing more can be dropped for this run
  void (*report)(const char*) = nullptr;
};

run_journal journal;

// A path's hash, eight bytes a step.
uint64_t path_hash(const char* path) {
  size_t n = std::strlen(path);
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  for (size_t k = 0; k < n; k += 8) {
    uint64_t word = 0;
    std::memcpy(&word, path + k, n - k < 8 ? n - k : 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
  }
  return h;
}

// Rewrites the entry's head in place and flushes it.
bool write_head(std::string& reason) {
  std::vector<uint8_t> bytes;
  encode_journal_head(journal.head, bytes);
  return write_journal_at(journal.file, 0, bytes.data(), bytes.size(), reason) && flush_journal(journal.file, reason);
}

void give_up(const std::string& reason, journal_stop why) {
  journal.off = true;
  journal.block.clear();
  journal.block_files = 0;
  if (journal.file != -1) {
    // Before any file is written without its record, the entry says that
    // its run stopped short, and holds its committed blocks alone.
    truncate_journal(journal.file, journal.end);
    journal.head.state = journal_state::stopped;
    journal.head.stop = why;
    std::string ignored;
    write_head(ignored);
  }
  if (journal.report) journal.report(reason.c_str());
}

bool listed_runs(std::vector<journal_run_file>& runs, uint64_t* total, std::string& reason) {
  std::vector<journal_listed_file> files;
  if (!list_journal_files(journal.dir, files, reason)) return false;
  runs.clear();
  *total = 0;
  for (const journal_listed_file& f : files) {
    uint32_t number = journal_entry_number(f.name.c_str());
    if (number == 0 || number == journal.number) continue;
    runs.push_back({number, f.size});
    *total += f.size;
  }
  return true;
}

void drop_runs(const std::vector<journal_run_file>& runs, size_t room, uint64_t growth) {
  bool dropped = false;
  for (uint32_t number : journal_runs_to_drop(runs, room, growth, journal.number, journal.run.undoes))
    dropped = remove_journal_file(journal_path(journal.dir, journal_entry_name(number).c_str())) || dropped;
  std::string ignored;
  if (dropped) flush_journal_directory(journal.dir, ignored);
}

// Makes this run's entry, numbered one past the newest, after dropping the
// oldest runs to leave room for it; the entry's file reaches its directory
// on the disk before the first block is flushed.
bool make_entry(std::string& reason) {
  std::string notice;
  bool have_dir = journal_directory(journal.dir, true, reason, &notice);
  if (!notice.empty() && journal.report) journal.report(notice.c_str());
  if (!have_dir || !journal_lock_trusted(journal.dir, reason)) return false;
  journal_handle lock = lock_journal(journal.dir);
  if (lock == -1) {
    // No entry is made without the lock: numbers and pruning are the
    // lock's. An ending signal that ended the wait says nothing more.
    reason = stop_requested() ? "" : "the journal's lock cannot be had";
    return false;
  }
  uint64_t total;
  std::vector<journal_run_file> runs;
  bool listed = listed_runs(runs, &total, reason);
  if (listed) {
    uint32_t newest = 0;
    for (const journal_run_file& r : runs) newest = std::max(newest, r.number);
    if (newest == UINT32_MAX) {
      reason = "the journal's run numbers are used up";
      listed = false;
    } else {
      drop_runs(runs, 1, journal.block.size());
      journal.number = newest + 1;
      std::string path = journal_path(journal.dir, journal_entry_name(journal.number).c_str());
      journal.file = create_journal_file(path, reason);
      if (journal.file != -1 && !flush_journal_directory(journal.dir, reason)) {
        close_journal_file(journal.file);
        journal.file = -1;
        remove_journal_file(path);
      }
      if (!listed_runs(runs, &journal.others, reason)) journal.others = 0;
    }
  } else {
    reason = "the journal cannot be listed: " + reason;
  }
  unlock_journal(lock);
  if (journal.file == -1) journal.number = 0;
  return journal.file != -1;
}

// An entry whose first block did not reach the disk holds no run: it goes,
// rather than stand in the history as an entry that does not check out.
void drop_unwritten_entry() {
  close_journal_file(journal.file);
  journal.file = -1;
  remove_journal_file(journal_path(journal.dir, journal_entry_name(journal.number).c_str()));
  journal.number = 0;
}

// Drops older runs once this run's entry and the others together pass the
// size limit.
void keep_within_limit() {
  if (journal.pruned_all || journal.others + journal.end <= journal_size_limit) return;
  journal_handle lock = lock_journal(journal.dir);
  if (lock == -1) return;
  uint64_t total;
  std::vector<journal_run_file> runs;
  std::string reason;
  if (listed_runs(runs, &total, reason)) {
    drop_runs(runs, 0, journal.end);
    listed_runs(runs, &journal.others, reason);
  }
  unlock_journal(lock);
  journal.pruned_all = journal.others + journal.end > journal_size_limit;
}

// Whether a record of path and images of these sizes may be added; the
// entry's head and run record go first into the entry's first block.
bool room_for(const char* path, size_t before_size, size_t after_size) {
  if (journal.off) return false;
  if (before_size > journal_image_limit || after_size > journal_image_limit ||
      std::char_traits<char>::length(path) > journal_path_limit) {
    give_up(std::string("no undo for the rest of this run: ") + path + " is too large to keep in the journal",
            journal_stop::journal_failed);
    return false;
  }
  if (journal.file == -1 && journal.block.empty()) {
    if (journal.run.command.empty()) journal.run.command.push_back("korvalen");
    journal.run.time = static_cast<int64_t>(std::time(nullptr));
    journal.head.process = journal_process_id();
    encode_journal_head(journal.head, journal.block);
    encode_journal_run(journal.run, journal.block);
  }
  return true;
}

// A record added to the block: counted, and the menu item that wrote it
// noted.
void note_record() {
  ++journal.block_files;
  char item = static_cast<char>(journal.origin);
  if (item >= '1' && item <= '9') journal.head.menu_items |= 1u << (item - '0');
}

// The number of files written, each path once.
uint32_t distinct_written_paths() {
  std::vector<uint64_t>& paths = journal.written_paths;
  std::sort(paths.begin(), paths.end());
  return static_cast<uint32_t>(std::unique(paths.begin(), paths.end()) - paths.begin());
}

// The outcome of the block last committed, into the bytes to write next.
void take_outcome(std::vector<uint8_t>& out) {
  if (journal.outcome.empty()) return;
  encode_journal_outcome(journal.outcome_first, journal.outcome, journal.outcome_ids, out);
  journal.outcome.clear();
  journal.outcome_ids.clear();
}

// Ends the block of records in bytes from from on, which will stand at
// offset start of the entry.
void end_block(std::vector<uint8_t>& bytes, size_t from, uint64_t start) {
  std::vector<uint8_t> end;
  encode_journal_block_end(start, bytes.data() + from, bytes.size() - from, end);
  bytes.insert(bytes.end(), end.begin(), end.end());
}

}  // namespace

void journal_describe_run(int argc, const char* const* argv) {
  journal.run.command.assign(argv, argv + argc);
  if (journal.run.command.empty()) journal.run.command.push_back("korvalen");
  current_directory(journal.run.directory);
}

void journal_mark_undo_of(uint32_t number) { journal.run.undoes = number; }

void journal_note_planned(uint32_t files) { journal.head.planned = files; }

void journal_allow_entry_of(uint64_t bytes) {
  journal.entry_limit = std::max(journal_size_limit, bytes + (uint64_t{1} << 20));
}

void journal_note_reached() { ++journal.head.reached; }

void journal_turn_off() { journal.off = true; }

bool journal_is_on() { return !journal.off; }

void journal_set_problem_report(void (*report)(const char* reason)) { journal.report = report; }

void journal_note_origin(journal_origin origin) { journal.origin = origin; }

void journal_add_file(const char* path, journal_put_back how, const uint8_t* before, size_t before_size,
                      const uint8_t* after, size_t after_size, const journal_identity& identity) {
  if (!room_for(path, before ? before_size : 0, after ? after_size : 0)) return;
  encode_journal_file(journal.origin, how, path, before, before_size, after, after_size, identity, journal.block);
  note_record();
}

void journal_note_clone(const uint8_t* mask, const uint8_t* source, size_t n) {
  if (journal.mask.size() == n && std::equal(mask, mask + n, journal.mask.begin()) &&
      std::equal(source, source + n, journal.source.begin()))
    return;
  journal.mask.assign(mask, mask + n);
  journal.source.assign(source, source + n);
  journal.recipe_in_entry = false;
}

void journal_add_clone(const char* path, const uint8_t* before, size_t n, const journal_identity& identity) {
  if (n != journal.mask.size() || !room_for(path, n, n)) return;
  if (!journal.recipe_in_entry) {
    encode_journal_recipe(journal.mask.data(), journal.source.data(), n, journal.block);
    journal.recipe_in_entry = true;
  }
  encode_journal_clone(journal.origin, path, before, n, identity, journal.block);
  note_record();
}

bool journal_commit_block() {
  if (journal.off || journal.block_files == 0) return false;
  std::string reason;
  std::vector<uint8_t> outcome;
  take_outcome(outcome);
  if (journal.end + outcome.size() + journal.block.size() > journal.entry_limit) {
    if (!outcome.empty()) end_block(outcome, 0, journal.end);
    if (!outcome.empty() && write_journal_at(journal.file, journal.end, outcome.data(), outcome.size(), reason))
      journal.end += outcome.size();
    give_up("no undo for the rest of this run: its journal entry has reached the journal's 64 MB",
            journal_stop::size_bound);
    return false;
  }
  bool first = journal.file == -1;
  if (first && !make_entry(reason)) {
    if (reason.empty()) {
      journal.off = true;  // stopped while waiting: the run is to end
      journal.block.clear();
      return false;
    }
    give_up("no undo for this run: " + reason, journal_stop::journal_failed);
    return false;
  }
  if (!outcome.empty()) journal.block.insert(journal.block.begin(), outcome.begin(), outcome.end());
  // The head is no part of a block: it is rewritten in place.
  size_t from = first ? journal_head_size() : 0;
  end_block(journal.block, from, journal.end + from);
  if (!write_journal_at(journal.file, journal.end, journal.block.data(), journal.block.size(), reason) ||
      !flush_journal(journal.file, reason)) {
    if (!first) {
      give_up("no undo for the rest of this run: " + reason, journal_stop::journal_failed);
      return false;
    }
    drop_unwritten_entry();
    give_up("no undo for this run: " + reason, journal_stop::journal_failed);
    return false;
  }
  journal.end += journal.block.size();
  journal.outcome_first = journal.head.recorded;
  journal.head.recorded += static_cast<uint32_t>(journal.block_files);
  journal.outcome.assign(journal.block_files, journal_written::not_written);
  journal.outcome_ids.clear();
  journal.block.clear();
  journal.block_files = 0;
  keep_within_limit();
  return true;
}

void journal_file_outcome(size_t k, const char* path, bool written, const journal_identity* identity_after) {
  if (k >= journal.outcome.size()) return;
  if (journal.outcome[k] != journal_written::written && written) {
    ++journal.head.written;
    journal.written_paths.push_back(path_hash(path));
  }
  journal.outcome[k] = written ? journal_written::written : journal_written::not_written;
  if (identity_after) {
    if (journal.outcome_ids.size() < journal.outcome.size()) journal.outcome_ids.resize(journal.outcome.size());
    journal.outcome_ids[k] = *identity_after;
  }
}

void journal_written_unrecorded() {
  if (journal.file != -1) ++journal.head.unrecorded;
}

void journal_end_run(journal_stop why) {
  if (journal.file == -1) return;
  std::string reason;
  if (!journal.off) {
    std::vector<uint8_t> outcome;
    take_outcome(outcome);
    if (!outcome.empty()) end_block(outcome, 0, journal.end);
    if (!outcome.empty() && write_journal_at(journal.file, journal.end, outcome.data(), outcome.size(), reason))
      journal.end += outcome.size();
  }
  if (why != journal_stop::none) {
    journal.head.state = journal_state::stopped;
    journal.head.stop = why;
  } else if (journal.head.state == journal_state::open) {
    journal.head.state = journal_state::ended;
  }
  // The head counts files, each path once.
  journal.head.written = distinct_written_paths();
  write_head(reason);
  // Let go: a later write of this process (the tests run many in one)
  // makes an entry of its own.
  close_journal_file(journal.file);
  run_journal next;
  next.run = std::move(journal.run);
  next.run.time = 0;
  next.origin = journal.origin;
  next.off = journal.off;
  next.report = journal.report;
  journal = std::move(next);
}

void reset_journal() {
  close_journal_file(journal.file);
  void (*report)(const char*) = journal.report;
  journal = run_journal{};
  journal.report = report;
}
