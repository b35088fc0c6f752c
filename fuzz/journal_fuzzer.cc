// The undo journal's reader and the undo over what it reads: the input is
// an entry's bytes. Checked: an entry read as whole, encoded again (each
// file with both its images), reads back the same; the same bytes in the
// journal's directory read back the same; and an undo of a
// whole entry over files laid out as its records say changes no file but to
// the bytes its record had before the run (or removes one the run made),
// touches nothing outside the work directory, and reports every file once.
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

#include "core/journal_format.h"
#include "core/journal_platform.h"
#include "core/journal_store.h"
#include "core/journal_undo.h"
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

// The bytes the entry's records make again, run first.
std::vector<uint8_t> encoded(const journal_entry& e) {
  std::vector<uint8_t> out;
  encode_journal_run(e.run, out);
  static const uint8_t empty_file = 0;
  for (const journal_file_record& f : e.files)
    encode_journal_file(f.origin, f.how, f.path.c_str(), f.existed_before ? (f.before.empty() ? &empty_file : f.before.data()) : nullptr,
                        f.before.size(), f.exists_after ? (f.after.empty() ? &empty_file : f.after.data()) : nullptr,
                        f.after.size(), out);
  return out;
}

bool bare_name(const std::string& path) {
  return path.find_first_of("/\\:") == std::string::npos && path != "." && path != ".." && path[0] != '.';
}

void check_read_back(const journal_entry& e, const uint8_t* data, size_t size) {
  std::string dir, reason;
  if (!journal_directory(dir, true, reason)) fuzz_failure("no journal directory: %s", reason.c_str());
  std::string path = journal_path(dir, journal_entry_name(1).c_str());
  if (!put_file(path, std::string(reinterpret_cast<const char*>(data), size))) fuzz_failure("cannot write %s", path.c_str());
  std::vector<journal_entry> entries;
  if (!read_journal(entries, reason) || entries.size() != 1) fuzz_failure("the journal did not read back");
  if (entries[0].check != e.check || entries[0].files.size() != e.files.size() || entries[0].number != 1)
    fuzz_failure("the entry read from the journal's directory differs");
  std::filesystem::remove(path);
}

// Lays out each path as the run left it, undoes the entry and checks that
// every file holds what it held or its bytes from before the run.
void check_undo(const journal_entry& read) {
  journal_entry e = read;
  e.number = 1;
  for (const journal_file_record& f : e.files)
    if (!bare_name(f.path)) return;
  std::map<std::string, std::string> laid_out;      // the content before the undo
  std::map<std::string, const journal_file_record*> first;
  for (const journal_file_record& f : e.files) {
    if (!first.count(f.path)) first[f.path] = &f;
    if (f.exists_after) laid_out[f.path] = text_of(f.after);
    else laid_out.erase(f.path);
  }
  for (auto& [path, bytes] : laid_out)
    if (!put_file(path, bytes)) fuzz_failure("cannot lay out %s", path.c_str());
  e.run.directory = ".";  // the paths are opened under the work directory
  tree_snapshot before = snapshot_tree(".");
  reported = 0;
  undo_journal_entry(e, count_report, put_back_writes::made);
  if (reported != first.size()) fuzz_failure("%zu files reported for %zu paths", reported, first.size());
  tree_snapshot after = snapshot_tree(".");
  for (auto& [path, is] : after) {
    auto was = laid_out.find(path);
    const journal_file_record* record = first.count(path) ? first[path] : nullptr;
    bool as_before = record && record->existed_before && is.bytes == text_of(record->before);
    bool unchanged = was != laid_out.end() && is.bytes == was->second;
    if (!as_before && !unchanged) fuzz_failure("%s holds bytes that are neither its own nor its old ones", path.c_str());
  }
  for (auto& [path, bytes] : laid_out) {
    if (after.count(path)) continue;
    const journal_file_record* record = first[path];
    if (record->existed_before) fuzz_failure("%s removed, but the run did not make it", path.c_str());
  }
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
  if (e.check == journal_entry_check::whole) {
    std::vector<uint8_t> again = encoded(e);
    journal_entry back = read_journal_entry(again.data(), again.size());
    bool same = back.check == e.check && back.files.size() == e.files.size() && back.run.time == e.run.time &&
                back.run.undoes == e.run.undoes && back.run.directory == e.run.directory &&
                back.run.command == e.run.command;
    for (size_t k = 0; same && k < e.files.size(); ++k) {
      const journal_file_record &a = e.files[k], &b = back.files[k];
      same = a.path == b.path && a.how == b.how && a.origin == b.origin && a.existed_before == b.existed_before &&
             a.exists_after == b.exists_after && a.before == b.before && a.after == b.after;
    }
    if (!same) fuzz_failure("a whole entry encoded again does not read back the same");
  }
  check_read_back(e, data, size);
  if (e.check == journal_entry_check::whole) check_undo(e);
  check_parent_untouched();
  leave_work_dir();
  return 0;
}
