// This run's entry of the undo journal: described at start-up, made at the
// first committed block under the journal's lock (numbered one past the
// newest entry, older runs pruned to make room), then grown block by block,
// each block one write and one flush. When any step fails the journal is
// off for the rest of the run, and the reason reported once.
#include "core/journal.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "core/directory_listing.h"
#include "core/directory_search.h"
#include "core/file_platform.h"
#include "core/journal_platform.h"
#include "core/journal_store.h"

namespace {

struct run_journal {
  bool off = false;
  journal_run run;
  journal_origin origin = journal_origin::batch_clone;
  std::vector<uint8_t> block;
  std::vector<uint8_t> mask, source;  // the clone's recipe
  bool recipe_in_entry = false;       // it stands in the entry before the block's end
  std::string dir;
  journal_handle file = -1;
  uint32_t number = 0;
  uint64_t written = 0;       // bytes of this run's entry
  uint64_t others = 0;        // bytes of the other entries, as last listed
  bool pruned_all = false;    // nothing more can be dropped for this run
  void (*report)(const char*) = nullptr;
};

run_journal journal;

void give_up(const std::string& reason) {
  journal.off = true;
  journal.block.clear();
  if (journal.report) journal.report(reason.c_str());
}

std::vector<journal_run_file> listed_runs(uint64_t* total) {
  std::vector<journal_run_file> runs;
  *total = 0;
  std::vector<journal_listed_file> files;
  std::string unlisted;
  list_journal_files(journal.dir, files, unlisted);
  for (const journal_listed_file& f : files) {
    uint32_t number = journal_entry_number(f.name.c_str());
    if (number == 0 || number == journal.number) continue;
    runs.push_back({number, f.size});
    *total += f.size;
  }
  return runs;
}

void drop_runs(const std::vector<journal_run_file>& runs, size_t room, uint64_t growth) {
  for (uint32_t number : journal_runs_to_drop(runs, room, growth, journal.number))
    remove_journal_file(journal_path(journal.dir, journal_entry_name(number).c_str()));
}

// Makes this run's entry, numbered one past the newest, after dropping the
// oldest runs to leave room for it.
bool make_entry(std::string& reason) {
  if (!journal_directory(journal.dir, true, reason)) return false;
  journal_handle lock = lock_journal(journal.dir);
  uint64_t total;
  std::vector<journal_run_file> runs = listed_runs(&total);
  uint32_t newest = 0;
  for (const journal_run_file& r : runs) newest = std::max(newest, r.number);
  drop_runs(runs, 1, journal.block.size());
  journal.number = newest + 1;
  journal.file = create_journal_file(journal_path(journal.dir, journal_entry_name(journal.number).c_str()), reason);
  listed_runs(&journal.others);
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
  if (journal.pruned_all || journal.others + journal.written <= journal_size_limit) return;
  journal_handle lock = lock_journal(journal.dir);
  uint64_t total;
  std::vector<journal_run_file> runs = listed_runs(&total);
  drop_runs(runs, 0, journal.written);
  listed_runs(&journal.others);
  unlock_journal(lock);
  journal.pruned_all = journal.others + journal.written > journal_size_limit;
}

// Whether a record of path and images of these sizes may be added; the
// entry's run record goes first into the entry's first block.
bool room_for(const char* path, size_t before_size, size_t after_size) {
  if (journal.off) return false;
  if (before_size > journal_image_limit || after_size > journal_image_limit ||
      std::char_traits<char>::length(path) > journal_path_limit) {
    give_up(std::string(path) + " is too large to keep in the journal");
    return false;
  }
  if (journal.file == -1 && journal.block.empty()) {
    if (journal.run.command.empty()) journal.run.command.push_back("korvalen");
    journal.run.time = static_cast<int64_t>(std::time(nullptr));
    encode_journal_run(journal.run, journal.block);
  }
  return true;
}

}  // namespace

void journal_describe_run(int argc, const char* const* argv) {
  journal.run.command.assign(argv, argv + argc);
  if (journal.run.command.empty()) journal.run.command.push_back("korvalen");
  current_directory(journal.run.directory);
}

void journal_mark_undo_of(uint32_t number) { journal.run.undoes = number; }

void journal_turn_off() { journal.off = true; }

bool journal_is_on() { return !journal.off; }

void journal_set_problem_report(void (*report)(const char* reason)) { journal.report = report; }

void journal_note_origin(journal_origin origin) { journal.origin = origin; }


void journal_add_file(const char* path, journal_put_back how, const uint8_t* before, size_t before_size,
                      const uint8_t* after, size_t after_size) {
  if (room_for(path, before ? before_size : 0, after ? after_size : 0))
    encode_journal_file(journal.origin, how, path, before, before_size, after, after_size, journal.block);
}

void journal_note_clone(const uint8_t* mask, const uint8_t* source, size_t n) {
  if (journal.mask.size() == n && std::equal(mask, mask + n, journal.mask.begin()) &&
      std::equal(source, source + n, journal.source.begin()))
    return;
  journal.mask.assign(mask, mask + n);
  journal.source.assign(source, source + n);
  journal.recipe_in_entry = false;
}

void journal_add_clone(const char* path, const uint8_t* before, size_t n) {
  if (n != journal.mask.size() || !room_for(path, n, n)) return;
  if (!journal.recipe_in_entry) {
    encode_journal_recipe(journal.mask.data(), journal.source.data(), n, journal.block);
    journal.recipe_in_entry = true;
  }
  encode_journal_clone(journal.origin, path, before, n, journal.block);
}

bool journal_commit_block() {
  if (journal.off || journal.block.empty()) return false;
  std::string reason;
  if (journal.written + journal.block.size() > journal_size_limit) {
    give_up("no undo for the rest of this run: its journal entry has reached the journal's 64 MB");
    return false;
  }
  if (journal.file == -1 && !make_entry(reason)) {
    give_up("no undo for this run: " + reason);
    return false;
  }
  if (!append_to_journal(journal.file, journal.block.data(), journal.block.size(), reason) ||
      !flush_journal(journal.file, reason)) {
    if (journal.written > 0) {
      give_up("no undo for the rest of this run: " + reason);
      return false;
    }
    drop_unwritten_entry();
    give_up("no undo for this run: " + reason);
    return false;
  }
  journal.written += journal.block.size();
  journal.block.clear();
  keep_within_limit();
  return true;
}

void journal_record_replacement(const char* name, const uint8_t* after, size_t after_size) {
  if (journal.off) return;
  char path[found_path_slot];
  if (!resolve_name(name, path, sizeof path)) return;
  file_ref f = open_for_reading(path);
  if (f >= 0) {
    long length = file_length(f);
    std::vector<uint8_t> before(length > 0 ? static_cast<size_t>(length) : 0);
    bool read = length >= 0 && static_cast<size_t>(length) <= journal_image_limit &&
                read_at(f, 0, before.data(), before.size()) == before.size();
    close_file(f);
    if (!read) {
      give_up(std::string("no undo for this run: ") + path + " cannot be kept in the journal");
      return;
    }
    static const uint8_t empty_file = 0;
    journal_add_file(path, journal_put_back::replaced, before.empty() ? &empty_file : before.data(), before.size(),
                     after, after_size);
  } else if (!anything_at(path)) {
    journal_add_file(path, journal_put_back::replaced, nullptr, 0, after, after_size);
  } else {
    return;  // replace_file refuses what is not an ordinary file
  }
  journal_commit_block();
}

uint32_t journal_run_number() { return journal.number; }

void reset_journal() {
  close_journal_file(journal.file);
  void (*report)(const char*) = journal.report;
  journal = run_journal{};
  journal.report = report;
}
