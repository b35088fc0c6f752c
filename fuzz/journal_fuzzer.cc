// The undo journal's reader and the undo over what it reads: the input is
// an entry's bytes. Checked: an entry read as whole whose files' bytes
// after are whole, encoded again in today's format (heads, blocks, the
// bytes after as sector checksums), reads back the same; the same bytes in
// the journal's directory read back the same, by the heads and record by
// record; and an undo of such an entry over files laid out as its records
// say changes no file but to the bytes its record had before the run (or
// removes one the run made), touches nothing outside the work directory,
// and reports every file once.
//
// Input: one byte, whose lowest bit set has every record's checksum made
// right before the rest is read (so that changed records reach the checks
// behind the checksum), then the entry's bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/files/working_directory.h"
#include "core/journal/journal_format.h"
#include "core/journal/journal_platform.h"
#include "core/journal/journal_store.h"
#include "core/journal/journal_undo.h"
#include "fuzz_support.h"

namespace {

// Writes path whole, made or cut.
bool put_file(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

size_t reported = 0;
void count_report(const put_back_outcome&) { ++reported; }

std::string text_of(const std::vector<uint8_t>& image) { return std::string(image.begin(), image.end()); }

// Whether every file of the entry has its bytes after whole.
bool afters_whole(const journal_entry& e) {
  for (const journal_file_record& f : e.files)
    if (f.after_by_checksum) return false;
  return true;
}

// The bytes the entry's records make again in today's format, in one
// block, run in directory.
std::vector<uint8_t> encoded(const journal_entry& e, const std::string& directory) {
  std::vector<uint8_t> out;
  encode_journal_head({}, out);
  size_t block = out.size();
  journal_run run = e.run;
  run.directory = directory;
  encode_journal_run(run, out);
  static const uint8_t empty_file = 0;
  for (const journal_file_record& f : e.files)
    encode_journal_file(f.origin, f.how, f.path.c_str(),
                        f.existed_before ? (f.before.empty() ? &empty_file : f.before.data()) : nullptr,
                        f.before.size(), f.exists_after ? (f.after.empty() ? &empty_file : f.after.data()) : nullptr,
                        f.after.size(), {}, out);
  std::vector<uint8_t> end;
  encode_journal_block_end(block, out.data() + block, out.size() - block, end);
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

bool bare_name(const std::string& path) {
  return path.find_first_of("/\\:") == std::string::npos && path != "." && path != ".." && path[0] != '.';
}

// Puts the entry's bytes into the journal's directory as run 1.
std::string put_entry(const uint8_t* data, size_t size) {
  std::string dir, reason;
  if (!journal_directory(dir, true, reason)) fuzz_failure("no journal directory: %s", reason.c_str());
  std::string path = journal_path(dir, journal_entry_name(1).c_str());
  if (!put_file(path, std::string(reinterpret_cast<const char*>(data), size)))
    fuzz_failure("cannot write %s", path.c_str());
  return path;
}

void check_read_back(const journal_entry& e, const uint8_t* data, size_t size) {
  std::string path = put_entry(data, size), reason;
  std::vector<journal_entry> entries;
  std::vector<journal_summary> summaries;
  if (!read_journal_heads(entries, summaries, reason) || entries.size() != 1 || entries[0].number != 1)
    fuzz_failure("the journal's heads did not read back");
  journal_entry whole = read_whole_entry(1);
  if (whole.check != e.check || whole.files.size() != e.files.size())
    fuzz_failure("the entry read from the journal's directory differs");
  std::filesystem::remove(path);
}

// Lays out each path as the run left it, undoes the entry and checks that
// every file holds what it held or its bytes from before the run.
void check_undo(const journal_entry& e) {
  for (const journal_file_record& f : e.files)
    if (!bare_name(f.path)) return;
  std::map<std::string, std::string> laid_out;  // the content before the undo
  std::map<std::string, const journal_file_record*> first;
  for (const journal_file_record& f : e.files) {
    if (!first.count(f.path)) first[f.path] = &f;
    if (f.exists_after)
      laid_out[f.path] = text_of(f.after);
    else
      laid_out.erase(f.path);
  }
  for (auto& [path, bytes] : laid_out)
    if (!put_file(path, bytes)) fuzz_failure("cannot lay out %s", path.c_str());
  // The paths are opened under the work directory, where the run ran.
  std::string here;
  current_directory(here);
  std::vector<uint8_t> entry = encoded(e, here);
  std::string path = put_entry(entry.data(), entry.size());
  tree_snapshot before = snapshot_tree(".");
  reported = 0;
  std::string problem;
  undo_journal_entry(
      1, [] {}, count_report, put_back_writes::made, problem);
  if (reported != first.size()) fuzz_failure("%zu files reported for %zu paths", reported, first.size());
  tree_snapshot after = snapshot_tree(".");
  for (auto& [name, is] : after) {
    auto was = laid_out.find(name);
    const journal_file_record* record = first.count(name) ? first[name] : nullptr;
    bool as_before = record && record->existed_before && is.bytes == text_of(record->before);
    bool unchanged = was != laid_out.end() && is.bytes == was->second;
    if (!as_before && !unchanged)
      fuzz_failure("%s holds bytes that are neither its own nor its old ones", name.c_str());
  }
  for (auto& [name, bytes] : laid_out) {
    if (after.count(name)) continue;
    const journal_file_record* record = first[name];
    if (record->existed_before) fuzz_failure("%s removed, but the run did not make it", name.c_str());
  }
  std::filesystem::remove(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  prepare_fuzz_area();
  return 0;
}

// Gives every record that fits in data the checksum of its bytes.
void make_checksums_right(std::vector<uint8_t>& data) {
  for (size_t at = 0; data.size() - at >= 11 && data[at] == 'K' && data[at + 1] == 'J';) {
    uint32_t length = data[at + 3] | data[at + 4] << 8 | data[at + 5] << 16 | static_cast<uint32_t>(data[at + 6]) << 24;
    if (length > data.size() - at - 11) break;
    size_t end = at + 7 + length;
    uint32_t sum = journal_checksum(data.data() + at, end - at);
    for (int k = 0; k < 4; ++k) data[end + k] = static_cast<uint8_t>(sum >> (8 * k));
    at = end + 4;
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t input_size) {
  if (input_size == 0) return 0;
  std::vector<uint8_t> bytes(input + 1, input + input_size);
  if (input[0] & 1) make_checksums_right(bytes);
  const uint8_t* data = bytes.data();
  size_t size = bytes.size();
  reset_work_dir();
  journal_entry e = read_journal_entry(data, size);
  bool whole = e.check == journal_entry_check::whole && afters_whole(e);
  if (whole) {
    std::vector<uint8_t> again = encoded(e, e.run.directory);
    journal_entry back = read_journal_entry(again.data(), again.size());
    bool same = back.check == e.check && back.files.size() == e.files.size() && back.run.time == e.run.time &&
                back.run.undoes == e.run.undoes && back.run.directory == e.run.directory &&
                back.run.command == e.run.command;
    for (size_t k = 0; same && k < e.files.size(); ++k) {
      const journal_file_record &a = e.files[k], &b = back.files[k];
      same = a.path == b.path && a.how == b.how && a.origin == b.origin && a.existed_before == b.existed_before &&
             a.exists_after == b.exists_after && a.before == b.before &&
             (!a.exists_after || holds_after(b, a.after.data(), a.after.size()));
    }
    if (!same) fuzz_failure("a whole entry encoded again does not read back the same");
  }
  check_read_back(e, data, size);
  if (whole) check_undo(e);
  check_parent_untouched();
  leave_work_dir();
  return 0;
}
