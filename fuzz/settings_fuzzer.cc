// The scripted edits in-process: a directory of random files, then --set
// with random settings and names, or --set-from with a random table, run
// through run_korvalen with the console as a captured stream. A run that
// refuses its settings or its table (status 2), and a dry run, write
// nothing at all. Otherwise a mode file keeps its length and changes only
// at bytes of the template windows; a template ends as a current one and
// keeps the flag words past the windows' (a legacy one gains them as 0); no
// other file changes, none is made, none removed; nothing outside the work
// directory is touched.
//
// Input: the files (see lay_out_files), a byte of switches (1 --set-from,
// 2 --dry-run, 4 --json), then for --set a byte with the settings' count,
// each a selector byte (a known setting, or literal text up to a 0), a byte
// with the names' count, each a selector byte (a pattern, or one of the
// files); for --set-from the rest of the input is the table.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/formats/template_windows.h"
#include "core/state/program_state.h"
#include "fuzz_support.h"

namespace {

const char* const settings[] = {
    "com=121.50",
    "nav 1=108.00",
    "NAV 2=117.95",
    "obi 1=358",
    "obi 2=301",
    "adf=999",
    "transponder=7777",
    "sound=on",
    "crash=Det & Anl",
    "magnetos=lean",
    "realism=100%",
    "reliability=0",
    "elevator=AA BB",
    "clouds=00 01",
    "28=CLONE",
    "com=noclone",
    "nav=clone",
    "32=clone",
    "x=1",
    "com",
};
const char* const patterns[] = {"*", "*.mod", "*.mct", "sub/*", "?.MOD", "missing.mod", "sub"};

std::string pick(input_reader& in, const char* const* tokens, size_t count, const std::vector<std::string>& files) {
  uint8_t selector = take_byte(in);
  if (selector < count) return tokens[selector];
  if (selector < 128 && !files.empty()) return files[take_byte(in) % files.size()];
  return take_text(in, 64);
}

// Whether the bytes that differ all lie in template windows.
bool only_windows_changed(const std::string& was, const std::string& is) {
  for (int k = 0; k < mode_size; ++k)
    if (was[k] != is[k] && window_of_offset(k) < 0) return false;
  return true;
}

void check_template(const std::string& path, const file_record& was, const file_record& is) {
  if (is.size != template_size) fuzz_failure("template %s is %ld bytes after the run", path.c_str(), is.size);
  // The flag words past the 33 windows' stay; a legacy template gains them as 0.
  size_t past_windows = mode_size + 2 * window_count;
  std::string tail =
      was.size == template_size ? was.bytes.substr(past_windows) : std::string(template_size - past_windows, '\0');
  if (is.bytes.substr(past_windows) != tail) fuzz_failure("template %s: flags past the windows changed", path.c_str());
}

void check_run(const tree_snapshot& before, const tree_snapshot& after, int status, bool dry) {
  check_nothing_removed(before, after);
  for (auto& [path, is] : after) {
    auto old = before.find(path);
    if (old == before.end()) fuzz_failure("%s made by a scripted edit", path.c_str());
    const file_record& was = old->second;
    if (was.kind != 'f' || !content_changed(was, is)) continue;
    if (status == 2) fuzz_failure("%s changed by a run that refused its settings", path.c_str());
    if (dry) fuzz_failure("%s changed by a dry run", path.c_str());
    if (was.size == mode_size) {
      if (is.size != mode_size) fuzz_failure("mode file %s changed its length to %ld", path.c_str(), is.size);
      if (!only_windows_changed(was.bytes, is.bytes))
        fuzz_failure("mode file %s changed outside the windows", path.c_str());
    } else if (was.size == template_size || was.size == legacy_template_size) {
      check_template(path, was, is);
    } else {
      fuzz_failure("%s (%ld bytes) changed", path.c_str(), was.size);
    }
    if ((was.mode & 0222) == 0) fuzz_failure("read-only %s changed", path.c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  prepare_fuzz_area();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  input_reader in{data, size};
  reset_work_dir();
  std::vector<std::string> files = lay_out_files(in);
  uint8_t switches = take_byte(in);
  bool from_table = switches & 1, dry = switches & 2;
  std::vector<std::string> args = {"korvalen"};
  if (dry) args.push_back("--dry-run");
  if (switches & 4) args.push_back("--json");
  if (from_table) {
    args.push_back("--set-from");
    args.push_back("table.csv");
    FILE* table = std::fopen("table.csv", "wb");
    if (table == nullptr) fuzz_failure("table.csv cannot be made");
    std::fwrite(in.data, 1, in.left, table);
    std::fclose(table);
  } else {
    int count = take_byte(in) % 6;
    for (int i = 0; i < count; ++i) {
      args.push_back("--set");
      args.push_back(pick(in, settings, sizeof settings / sizeof *settings, files));
    }
    count = take_byte(in) % 5;
    for (int i = 0; i < count; ++i) args.push_back(pick(in, patterns, sizeof patterns / sizeof *patterns, files));
  }

  tree_snapshot before = snapshot_tree(".");
  int status = run_korvalen_captured(args, {});
  check_parent_untouched();
  check_run(before, snapshot_tree("."), status, dry);
  leave_work_dir();
  return 0;
}
