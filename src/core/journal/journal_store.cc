// The journal's directory: entry names, the pruning policy, the heads of
// every entry, and the reader that takes an entry one record at a time.
#include "core/journal/journal_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {

// entry_path builds names with this width and journal_entry_number parses with it, so it has to
// agree with the %08u in journal_entry_name.
constexpr size_t number_digits = 8;
constexpr size_t buffer_size = 1 << 20;
constexpr size_t back_window = 256 << 10;
constexpr size_t record_slack = 8 << 10;
// A torn write is at most one block's records: more bytes than this after
// a record that does not check out are damage.
constexpr uint64_t torn_limit = 8 << 20;

std::string entry_path(const std::string& dir, uint32_t number) {
  return journal_path(dir, journal_entry_name(number).c_str());
}

// Makes the bytes from offset on, n of them (fewer at the end of the
// file), stand in the reader's buffer; false on a read error.
// A reader that goes back (the undo, newest first) gets the window that
// ends with what it asks for, one that goes on the window that begins there.
bool fill(journal_reader& r, uint64_t offset, size_t n, std::string& reason) {
  // A true result does not promise n bytes: the buffer may end early at the end of the file, so
  // callers compare its size with what they need. A refill also moves buffer_at, so an index
  // worked out before a call does not hold after it.
  if (offset >= r.buffer_at && offset + n <= r.buffer_at + r.buffer.size()) return true;
  bool back = offset < r.buffer_at;
  size_t window = std::max(n, back ? back_window : buffer_size);
  // Going back, the window reaches a little past what is asked for: the
  // rest of a record whose head is asked for first.
  uint64_t end = std::min(r.size, offset + std::max<uint64_t>(n, record_slack));
  // Going back to offset 1,000,000 for a few bytes, end is 1,008,192 and the window 262,144, so
  // the read starts at 746,048 and the older records asked for next are mostly in the buffer
  // already. Near the front of the file the start is held at 0 instead of wrapping.
  uint64_t start = !back ? offset : end > window ? end - window : 0;
  size_t want = window;
  // The inner min keeps an offset past the end of the file from wrapping the subtraction; want is
  // then 0 and the buffer comes out empty.
  if (start + want > r.size) want = static_cast<size_t>(r.size - std::min(start, r.size));
  r.buffer.resize(want);
  size_t got = 0;
  if (!read_journal_at(r.h, start, r.buffer.data(), want, got, reason)) return false;
  r.buffer.resize(got);
  r.buffer_at = start;
  return true;
}

// The files an entry's records say its run wrote, each path once, where
// the head cannot tell it.
uint32_t files_by_records(uint32_t number) {
  // This reads the entry through to its end, so read_journal_heads calls it only when the head
  // cannot give the count. A damaged entry comes back without files and counts 0.
  journal_entry e = read_whole_entry(number);
  std::unordered_set<std::string> paths;
  bool outcomes = false;
  // With no outcome recorded at all, every path counts as written; a single known outcome makes
  // the unknown ones stop counting. Records for a, a and b give 2 while all are unknown, but 1
  // once only those for a are marked written.
  for (const journal_file_record& f : e.files) outcomes = outcomes || f.written != journal_written::unknown;
  for (const journal_file_record& f : e.files)
    if (!outcomes || f.written == journal_written::written) paths.insert(f.path);
  return static_cast<uint32_t>(paths.size());
}

}  // namespace

std::string journal_entry_name(uint32_t number) {
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, "%08u", static_cast<unsigned>(number));
  std::string name = "run-";
  // The format yields at least eight digits, so the subtraction cannot wrap: 12 gets no tilde,
  // 123456789 gets one and a ten-digit number two. In ASCII the tilde sorts after the digits,
  // which puts longer numbers last.
  name.append(static_cast<size_t>(n) - number_digits, '~');
  return name + digits;
}

uint32_t journal_entry_number(const char* name) {
  if (std::strncmp(name, "run-", 4) != 0) return 0;
  size_t tildes = std::strspn(name + 4, "~");
  const char* digits = name + 4 + tildes;
  size_t n = std::strlen(digits);
  // The tildes must match the digits beyond eight exactly, and the limit of ten digits keeps the
  // sum below from overflowing 64 bits.
  if (n != number_digits + tildes || std::strspn(digits, "0123456789") != n || n > 10) return 0;
  // Without this, run-~012345678 would be a second name for run 12345678.
  if (tildes > 0 && digits[0] == '0') return 0;
  uint64_t number = 0;
  for (size_t k = 0; k < n; ++k) number = number * 10 + static_cast<uint64_t>(digits[k] - '0');
  // Ten digits reach 9999999999, past what 32 bits hold; such a name is treated as no entry rather
  // than cut down to some other run's number.
  return number > UINT32_MAX ? 0 : static_cast<uint32_t>(number);
}

std::vector<uint32_t> journal_runs_to_drop(std::vector<journal_run_file> runs, size_t room, uint64_t growth,
                                           uint32_t keep, uint32_t also_keep) {
  std::sort(runs.begin(), runs.end(),
            [](const journal_run_file& a, const journal_run_file& b) { return a.number < b.number; });
  uint64_t total = 0;
  for (const journal_run_file& r : runs) total += r.size;
  size_t count = runs.size();
  // Both limits stop at 0 instead of wrapping when room or growth exceeds them. With room 1 the
  // count to reach is 19, so 22 small runs lose their three oldest.
  size_t kept_runs = journal_kept_runs > room ? journal_kept_runs - room : 0;
  uint64_t kept_bytes = journal_size_limit > growth ? journal_size_limit - growth : 0;
  std::vector<uint32_t> drop;
  for (const journal_run_file& r : runs) {
    if (count <= kept_runs && total <= kept_bytes) break;
    // A protected run is skipped but still counts towards both totals, so newer runs may be
    // dropped in its place, and the limits can remain exceeded when nothing else is left to drop.
    if (r.number == keep || (also_keep != 0 && r.number == also_keep)) continue;
    drop.push_back(r.number);
    total -= r.size;
    --count;
  }
  return drop;
}

bool open_journal_reader(uint32_t number, journal_reader& reader, std::string& reason) {
  std::string dir;
  if (!journal_directory(dir, false, reason)) return false;
  // The reader is overwritten, not closed, so one that is still open must go through
  // close_journal_reader first.
  reader = journal_reader{};
  reader.h = open_journal_entry(entry_path(dir, number), reason);
  if (reader.h == -1) return false;
  // The size is taken once, here; records a running run appends later lie beyond what this reader
  // reads.
  reader.size = journal_file_size(reader.h);
  return true;
}

void close_journal_reader(journal_reader& reader) {
  close_journal_file(reader.h);
  reader.h = -1;
  reader.buffer.clear();
  reader.buffer.shrink_to_fit();
}

bool journal_record_at_offset(journal_reader& r, uint64_t offset, journal_record_view& view, std::string& reason) {
  // The fixed-size head comes first because it tells the record's full size, which the second fill
  // then asks for. False with an empty reason means no whole record stands here; false with a
  // reason means the read failed. Callers rely on that difference, and this function does not
  // clear reason itself.
  if (!fill(r, offset, journal_frame_head, reason)) return false;
  size_t in = static_cast<size_t>(offset - r.buffer_at);
  if (r.buffer.size() - in < journal_frame_head) return false;
  size_t size = journal_record_size(r.buffer.data() + in);
  if (size == 0) return false;
  if (!fill(r, offset, size, reason)) return false;
  in = static_cast<size_t>(offset - r.buffer_at);
  return journal_record_at(r.buffer.data(), r.buffer.size(), in, view) && view.size == size;
}

journal_step next_journal_record(journal_reader& r, journal_record_view& view, uint64_t& offset, std::string& reason) {
  if (r.at >= r.size) return journal_step::end;
  offset = r.at;
  // A reason left over from an earlier call would make a torn record look like a failed read
  // below.
  reason.clear();
  if (journal_record_at_offset(r, offset, view, reason)) {
    r.at += view.size;
    return journal_step::record;
  }
  if (!reason.empty()) return journal_step::failed;
  // No whole record here: the end of a write cut short, or damage.
  uint64_t left = r.size - offset;
  // This also bounds the buffer, since the rest of the file is read in one piece below.
  if (left > torn_limit) return journal_step::damaged;
  if (!fill(r, offset, static_cast<size_t>(left), reason)) return journal_step::failed;
  size_t in = static_cast<size_t>(offset - r.buffer_at);
  // The tail has been judged as a whole, so a further call answers end instead of judging it
  // again.
  r.at = r.size;
  return journal_torn_at(r.buffer.data() + in, r.buffer.size() - in, 0) ? journal_step::end : journal_step::damaged;
}

bool limit_to_whole_blocks(journal_reader& r, bool& damaged, std::string& reason) {
  damaged = false;
  journal_record_view v;
  // An unreadable first record without a read error is left for next_journal_record to judge, with
  // the reader's size unchanged.
  if (!journal_record_at_offset(r, 0, v, reason)) return reason.empty();
  if (v.kind != 'H') return true;  // the first format: no blocks
  // The end starts right after the first record, so an entry with no whole block yet is cut down
  // to that record alone.
  uint64_t at = v.size, end = at;
  journal_block_check block{at, 0, 0};
  while (at < r.size) {
    if (!journal_record_at_offset(r, at, v, reason)) {
      if (!reason.empty()) return false;
      uint64_t left = r.size - at;
      if (left > torn_limit) {
        damaged = true;
      } else {
        if (!fill(r, at, static_cast<size_t>(left), reason)) return false;
        size_t in = static_cast<size_t>(at - r.buffer_at);
        damaged = journal_whole_block_after(r.buffer.data() + in, r.buffer.size() - in, at, at);
      }
      break;
    }
    // The end moves only when journal_block_step reports true; records read after the last such
    // point are cut off, even if each checks out by itself.
    if (journal_block_step(block, v, at)) end = block.start;
    at += v.size;
  }
  // Only the reader's view is shortened, not the file; reading then starts over from the first
  // record.
  r.size = end;
  r.at = 0;
  return true;
}

void read_entry_records(uint32_t number, journal_entry& entry, bool keep_files,
                        const std::function<void(const journal_record_view&, uint64_t)>& each_record) {
  entry.number = number;
  journal_reader reader;
  std::string reason;
  bool damaged = false;
  auto stop = [&](const std::string& problem) {
    entry.check = journal_entry_check::damaged;
    entry.problem = problem;
  };
  if (!open_journal_reader(number, reader, reason)) {
    stop(reason);
    return;
  }
  // The whole entry is walked before any record is handed out, so each_record is not called at all
  // for an entry found damaged here.
  if (!limit_to_whole_blocks(reader, damaged, reason) || damaged) {
    close_journal_reader(reader);
    stop(damaged ? "a record does not check out" : reason);
    return;
  }
  journal_recipe recipe;
  journal_record_view view;
  uint64_t offset;
  for (;;) {
    journal_step step = next_journal_record(reader, view, offset, reason);
    if (step == journal_step::end) break;
    if (step != journal_step::record) {
      stop(step == journal_step::failed ? reason : "a record does not check out");
      break;
    }
    journal_record_result result = read_journal_record(view, entry, recipe, keep_files);
    // This ends the reading without recording a problem; entry.check stays as read_journal_record
    // left it.
    if (result == journal_record_result::newer) break;
    if (result == journal_record_result::bad) {
      // An empty command serves as the sign that no run record has been read yet.
      stop(entry.run.command.empty() ? "it does not begin with its run" : "a record does not check out");
      break;
    }
    // The check comes before each_record, so a callback does not see an unsound file record. Which
    // copy is checked follows keep_files, as only the last record is at hand when files are not
    // kept.
    if (view.kind == 'F' && !journal_record_is_sound(keep_files ? entry.files.back() : entry.last_file)) {
      stop("a record names a write that Korvalen does not make");
      break;
    }
    // The entry already reflects this record when the callback runs: plan_undo reads last_file and
    // the outcomes from it, and keeps the offset to read the record again later.
    if (each_record) each_record(view, offset);
  }
  close_journal_reader(reader);
  // Testing for whole first keeps an earlier problem from being overwritten.
  if (entry.check == journal_entry_check::whole && entry.run.command.empty()) stop("it holds no run");
}

journal_entry read_whole_entry(uint32_t number) {
  journal_entry entry;
  read_entry_records(number, entry, true, {});
  // Nothing of a damaged entry is ever written back.
  if (entry.check == journal_entry_check::damaged) entry.files.clear();
  return entry;
}

bool read_journal_heads(std::vector<journal_entry>& entries, std::vector<journal_summary>& summaries,
                        std::string& reason) {
  entries.clear();
  summaries.clear();
  std::string dir;
  if (!journal_directory(dir, false, reason)) return false;
  std::vector<journal_listed_file> files;
  if (!journal_lock_trusted(dir, reason) || !list_journal_files(dir, files, reason)) return false;
  std::vector<uint32_t> numbers;
  for (const journal_listed_file& f : files)
    if (uint32_t number = journal_entry_number(f.name.c_str())) numbers.push_back(number);
  // Sorting through reverse iterators leaves the highest number first, the order journal_undone_by
  // depends on.
  std::sort(numbers.rbegin(), numbers.rend());
  for (uint32_t number : numbers) {
    journal_entry entry;
    entry.number = number;
    journal_summary summary;
    journal_reader reader;
    std::string problem;
    // An entry that cannot be opened is still listed, marked damaged with its problem, and the
    // rest are read as usual. Both vectors grow together, so the same index finds an entry and its
    // summary.
    if (!open_journal_reader(number, reader, problem)) {
      entry.check = journal_entry_check::damaged;
      entry.problem = problem;
    } else {
      journal_recipe recipe;
      journal_record_view view;
      uint64_t offset;
      // Reading stops at the run record, so damage further on does not show in the entry's check
      // here.
      while (entry.run.command.empty() && entry.check == journal_entry_check::whole) {
        journal_step step = next_journal_record(reader, view, offset, problem);
        if (step != journal_step::record) {
          entry.check = journal_entry_check::damaged;
          entry.problem = step == journal_step::failed ? problem
                          : step == journal_step::end  ? "it holds no run"
                                                       : "a record does not check out";
          break;
        }
        journal_record_result result = read_journal_record(view, entry, recipe, false);
        if (result == journal_record_result::newer) break;
        if (result == journal_record_result::bad) {
          entry.check = journal_entry_check::damaged;
          entry.problem = "it does not begin with its run";
        }
      }
      close_journal_reader(reader);
      summary.running = journal_file_held(entry_path(dir, number));
      summary.files = entry.head.written + entry.head.unrecorded;
      // A head still marked open is not relied on for the count, so the records are counted
      // instead.
      bool head_tells = entry.has_head && entry.head.state != journal_state::open;
      if (entry.check == journal_entry_check::whole && !head_tells) summary.files = files_by_records(number);
    }
    entries.push_back(std::move(entry));
    summaries.push_back(summary);
  }
  return true;
}

std::vector<uint32_t> journal_undone_by(const std::vector<journal_entry>& entries, uint32_t number) {
  // Newest first: a run is undone by each newer run that undoes it and is
  // not itself undone.
  std::vector<uint32_t> by;
  for (const journal_entry& e : entries) {
    // Stopping here is right only for a list sorted newest first.
    if (e.number <= number) break;
    // If 6 undoes 5 and 7 undoes 6, then 6 is itself undone and the result for 5 is empty. The
    // recursion ends because each call asks about a higher number than the one before.
    if (e.check == journal_entry_check::whole && e.run.undoes == number && journal_undone_by(entries, e.number).empty())
      by.insert(by.begin(), e.number);
  }
  return by;
}
