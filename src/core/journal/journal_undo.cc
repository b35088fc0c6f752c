// The undo: a first pass over the entry's records notes, for each path,
// where its first record (its bytes before the run) and its last written
// one (its bytes after) stand; a second pass takes the paths newest first,
// reads those two records, judges the file as it is now and hands each
// write to the journalled write path.
#include "core/journal/journal_undo.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "core/files/file_platform.h"
#include "core/files/working_directory.h"
#include "core/journal/journal.h"
#include "core/journal/journal_platform.h"
#include "core/journal/journal_store.h"
#include "core/journal/journalled_writes.h"
#include "core/locks/directory_locks.h"
#include "core/search/directory_listing.h"

namespace {

constexpr uint32_t none = UINT32_MAX;

struct record_ref {
  uint64_t offset;
  uint64_t recipe;  // the offset of the clone recipe before it; 0 for none
  uint32_t file;    // which path
  journal_written written;
  journal_identity identity;  // the file as its write left it, where its block's outcome tells it
};

struct undo_path {
  std::string recorded;
  uint32_t first = none, last = none;  // refs: the first record, the last one written (or not known to be unwritten)
};

struct undo_plan {
  journal_entry entry;  // head and run alone
  std::vector<record_ref> refs;
  std::vector<undo_path> paths;
};

// The newest record of path file, from ref at on down, that may have been
// written.
uint32_t last_maybe_written(const undo_plan& plan, uint32_t file, uint32_t at) {
  for (uint32_t k = at + 1; k-- > 0;)
    if (plan.refs[k].file == file && plan.refs[k].written != journal_written::not_written) return k;
  return none;
}

// The first pass. False, with the problem, for an entry that cannot be read
// whole or names a write that Korvalen does not make.
bool plan_undo(uint32_t number, undo_plan& plan, std::string& problem) {
  std::unordered_map<std::string, uint32_t> index;
  uint64_t recipe_at = 0;
  read_entry_records(number, plan.entry, false, [&](const journal_record_view& view, uint64_t offset) {
    const journal_entry& e = plan.entry;
    if (view.kind == 'M') recipe_at = offset;
    if (view.kind == 'F') {
      auto [at, added] = index.try_emplace(e.last_file.path, static_cast<uint32_t>(plan.paths.size()));
      if (added) plan.paths.push_back({e.last_file.path});
      uint32_t ref = static_cast<uint32_t>(plan.refs.size());
      plan.refs.push_back({offset, recipe_at, at->second, journal_written::unknown, {}});
      undo_path& p = plan.paths[at->second];
      if (p.first == none) p.first = ref;
      p.last = ref;
    }
    if (view.kind == 'O') {
      for (size_t k = 0; k < e.outcome_written.size(); ++k) {
        record_ref& r = plan.refs[e.outcome_first + k];
        r.written = e.outcome_written[k];
        // A template replaced by a new file has the new file's identity.
        if (k < e.outcome_identities.size() && e.outcome_identities[k].known) r.identity = e.outcome_identities[k];
        undo_path& p = plan.paths[r.file];
        if (p.last == e.outcome_first + k && r.written == journal_written::not_written)
          p.last = last_maybe_written(plan, r.file, p.last);
      }
    }
  });
  if (plan.entry.check == journal_entry_check::whole) return true;
  problem = plan.entry.problem;
  return false;
}

// The clone recipe last read again, by its offset.
struct recipe_cache {
  uint64_t at = 0;
  journal_recipe recipe;
};

// A file record read again at its offset, its clone recipe with it (read
// again only when it is another one).
bool record_at(journal_reader& reader, const undo_plan& plan, const record_ref& ref, journal_file_record& out,
               recipe_cache& cache, std::string& problem) {
  journal_entry scratch;
  scratch.has_head = plan.entry.has_head;
  scratch.run.command = {"korvalen"};
  journal_record_view view;
  if (ref.recipe != 0 && ref.recipe != cache.at) {
    cache.at = 0;
    if (!journal_record_at_offset(reader, ref.recipe, view, problem) ||
        read_journal_record(view, scratch, cache.recipe, false) != journal_record_result::ok)
      return false;
    cache.at = ref.recipe;
  }
  journal_recipe& recipe = cache.recipe;
  if (!journal_record_at_offset(reader, ref.offset, view, problem) ||
      read_journal_record(view, scratch, recipe, false) != journal_record_result::ok || view.kind != 'F')
    return false;
  out = std::move(scratch.last_file);
  return true;
}

// What a file is now and what is to be done with it.
struct judged_file {
  put_back_result result = put_back_result::changed_since;
  file_ref f = -1;  // a mode file held open for its write
  file_identity identity{};
  std::vector<uint8_t> now;
};

bool same_identity(const journal_identity& recorded, const file_identity& now) {
  return !recorded.known || !now.known || (recorded.volume == now.volume && recorded.index == now.index);
}

// Whether each sector of now holds either the bytes after or the bytes
// before: a write of the run's (or of this undo's) cut short.
bool torn_between(const journal_file_record& before, const journal_file_record& after,
                  const std::vector<uint8_t>& now) {
  if (now.size() != after.after_size || now.size() != before.before.size()) return false;
  for (size_t k = 0; k * journal_sector_size < now.size(); ++k) {
    size_t at = k * journal_sector_size;
    size_t n = std::min(journal_sector_size, now.size() - at);
    bool old = std::equal(now.begin() + static_cast<long>(at), now.begin() + static_cast<long>(at + n),
                          before.before.begin() + static_cast<long>(at));
    if (!old && !sector_holds_after(after, k, now.data(), now.size())) return false;
  }
  return true;
}

// Reads an ordinary file whole (never through a link), with its identity.
bool read_current(const char* path, judged_file& j, bool for_update) {
  file_ref f = for_update ? open_for_update(path) : open_for_reading(path);
  if (f < 0) return false;
  bool ok = read_whole(f, j.now, journal_image_limit);
  j.identity = identify_file(f);
  if (ok && for_update)
    j.f = f;
  else
    close_file(f);
  return ok;
}

void judge(const char* path, const journal_file_record& before, const journal_file_record& after, judged_file& j) {
  bool mode = after.how == journal_put_back::in_place;
  bool exists = read_current(path, j, mode);
  if (!exists && mode && anything_at(path)) exists = read_current(path, j, false);
  if (!exists && anything_at(path)) {
    // Something that is no readable ordinary file stands where the run
    // left none, or left one: either way it is not what the run left.
    j.result = put_back_result::replaced_since;
    return;
  }
  bool as_before = before.existed_before ? exists && j.now == before.before : !exists;
  bool as_left = after.exists_after ? exists && holds_after(after, j.now.data(), j.now.size()) : !exists;
  if (as_before) {
    j.result = put_back_result::already_before;
  } else if (exists && after.exists_after && !same_identity(after.identity, j.identity)) {
    j.result = put_back_result::replaced_since;
  } else if (as_left || (exists && before.existed_before && after.exists_after && torn_between(before, after, j.now))) {
    j.result = before.existed_before ? put_back_result::put_back : put_back_result::removed;
    if (mode && j.f < 0) j.result = put_back_result::failed;
  } else {
    j.result = put_back_result::changed_since;
  }
  if (j.result != put_back_result::put_back && j.f >= 0) {
    close_file(j.f);
    j.f = -1;
  }
}

// The undo under way: each file's tag is its path's place in the plan.
struct undo_run {
  put_back_report report;
  const undo_plan* plan = nullptr;
  std::map<size_t, put_back_outcome> waiting;  // by tag, until the write path tells them
};

undo_run run;

void tell(const written_file& w) {
  auto at = run.waiting.find(w.tag);
  if (at == run.waiting.end()) return;
  put_back_outcome outcome = at->second;
  outcome.path = run.plan->paths[w.tag].recorded.c_str();
  if (w.result == write_result::failed) {
    outcome.result = put_back_result::failed;
    outcome.reason = w.reason;
  }
  if (w.result != write_result::not_written) {
    journal_note_reached();
    run.report(outcome);
  }
  run.waiting.erase(at);
}

}  // namespace

undo_end undo_journal_entry(uint32_t number, void (*planned)(), put_back_report report, put_back_writes writes,
                            std::string& problem) {
  undo_plan plan;
  if (!plan_undo(number, plan, problem)) return undo_end::damaged;
  planned();
  // Newest first, each path once, leaving out what the run is known not to
  // have written.
  std::vector<uint32_t> order;
  for (uint32_t k = 0; k < plan.paths.size(); ++k)
    if (plan.paths[k].last != none) order.push_back(k);
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return plan.paths[a].last > plan.paths[b].last; });
  std::string here;
  current_directory(here);
  const journal_run& recorded_run = plan.entry.run;
  journal_reader reader;
  if (!open_journal_reader(number, reader, problem)) return undo_end::damaged;
  bool made = writes == put_back_writes::made;
  run = undo_run{};
  run.report = report;
  run.plan = &plan;
  if (made) {
    journal_note_origin(journal_origin::undo);
    journal_mark_undo_of(number);
    journal_allow_entry_of(reader.size);
    journal_note_planned(static_cast<uint32_t>(order.size()));
    begin_writes(tell);
  }
  // The paths as the run recorded them, opened from the run's directory
  // (entered, so that a long directory and a long path together do not
  // pass the system's limit), and their directories held while they are
  // judged and written.
  bool elsewhere = !same_directory(here, recorded_run.directory) && recorded_run.directory != here;
  std::string not_entered;
  bool entered = elsewhere && enter_directory(recorded_run.directory.c_str(), not_entered);
  std::vector<std::string> opened;
  for (uint32_t k : order) {
    const std::string& recorded = plan.paths[k].recorded;
    opened.push_back(path_is_whole(recorded.c_str()) || !elsewhere || entered
                         ? recorded
                         : journal_path(recorded_run.directory, recorded.c_str()));
  }
  size_t held = 0;
  if (made) {
    bool stopped;
    held = hold_directories_of(opened, stopped);
    if (stopped) {
      close_journal_reader(reader);
      if (entered) enter_directory(here.c_str(), not_entered);
      return undo_end::stopped;
    }
  }
  undo_end end = undo_end::done;
  recipe_cache recipes;
  for (size_t n = 0; n < order.size(); ++n) {
    uint32_t k = order[n];
    if (made && writes_stopped()) break;
    const undo_path& p = plan.paths[k];
    journal_file_record before, after;
    if (!record_at(reader, plan, plan.refs[p.first], before, recipes, problem) ||
        !record_at(reader, plan, plan.refs[p.last], after, recipes, problem)) {
      if (problem.empty()) problem = "a record does not check out";
      end = undo_end::damaged;
      break;
    }
    if (plan.refs[p.last].identity.known) after.identity = plan.refs[p.last].identity;
    const std::string& path = opened[n];
    judged_file j;
    judge(path.c_str(), before, after, j);
    // The block holds the handles: written first, they are free again.
    if (open_lacked_a_handle() && made && make_room_for_open()) {
      if (j.f >= 0) close_file(j.f);
      j = judged_file{};
      judge(path.c_str(), before, after, j);
    }
    size_t tag = k;
    put_back_outcome outcome{p.recorded.c_str(), after.how, j.result, ""};
    if (!made) {
      if (j.f >= 0) close_file(j.f);
      report(outcome);
      continue;
    }
    run.waiting.emplace(tag, outcome);
    const uint8_t* old_bytes = before.before.empty() ? nullptr : before.before.data();
    if (j.result == put_back_result::put_back && j.f >= 0) {
      add_mode_write(tag, path.c_str(), j.f, j.identity, j.now.data(), old_bytes, j.now.size());
    } else if (j.result == put_back_result::put_back) {
      static const uint8_t empty_file = 0;
      const uint8_t* now = after.exists_after ? (j.now.empty() ? &empty_file : j.now.data()) : nullptr;
      add_template_write(tag, path.c_str(), now, j.now.size(), old_bytes ? old_bytes : &empty_file,
                         before.before.size());
    } else if (j.result == put_back_result::removed) {
      add_removal(tag, path.c_str(), j.now.data(), j.now.size());
    } else {
      add_told_outcome(tag, path.c_str());
    }
  }
  close_journal_reader(reader);
  if (made) {
    end_writes();
    release_directories(held);
    if (writes_stopped() && end == undo_end::done) end = undo_end::stopped;
  }
  if (entered) enter_directory(here.c_str(), not_entered);
  return end;
}
