// Start-up and batch runs in-process: a directory of random files, a bounded
// argument list and the keys for the create prompt, run through
// run_korvalen with the console as a captured stream. After every run only
// the files the run was asked to write may have changed: a 518-byte mode
// file that a target entry matched (and only at bytes the clone mask selects,
// to the source's values), a legacy template it upgraded, a template it
// created; after --show, --diff or a --dry-run, none. Nothing outside the work directory is touched, nothing removed,
// and no mode file changes its length.
//
// Input: the files (see lay_out_files), a byte with the argument count, each
// argument as a selector byte and, for literal text, bytes up to a 0; the
// rest are keys.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/state/program_state.h"
#include "fuzz_support.h"

namespace {

std::string take_argument(input_reader& in, const std::vector<std::string>& files) {
  static const char* const tokens[] = {"-d",    "-t",  "-s",    "-D",        "-Tx",       "-S",
                                       "*.mod", "*",   "-h",    "?.MOD",     "sub/*.mod", "sub",
                                       "-",     "-dx", "*.mct", "--dry-run", "--show",    "--diff"};
  constexpr int token_count = sizeof tokens / sizeof tokens[0];
  uint8_t pick = take_byte(in);
  if (pick < token_count) return tokens[pick];
  if (pick < 64 && !files.empty()) {
    std::string name = files[take_byte(in) % files.size()];
    if (pick & 1)
      for (char& c : name) c = static_cast<char>(c ^ ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? 0x20 : 0));
    if ((pick & 2) && name.size() > 4) name.resize(name.size() - 4);  // without its extension
    return name;
  }
  std::string text = take_text(in, 48);
  for (char& c : text)
    if (c == '/') c = '_';
  return text;
}

// The names a legacy template may be upgraded under: the default and every
// name that follows a -t option, completed as start-up completes it.
std::vector<std::string> template_names(const std::vector<std::string>& args) {
  std::vector<std::string> names = {"korvalen.mct"};
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i].size() >= 2 && args[i][0] == '-' && (args[i][1] == 't' || args[i][1] == 'T')) {
      std::string name = args[i + 1];
      if (name.find(".mct") == std::string::npos) name += ".mct";
      names.push_back(name);
    }
  return names;
}

bool named_in(const std::string& path, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (equal_ignoring_case(path, name)) return true;
  return false;
}

bool matched_by_a_target(const std::string& path) {
  for (int j = 0; j < program.target_count && j < max_targets; ++j)
    if (entry_matches_path(program.targets[j], path)) return true;
  return false;
}

void check_mode_write(const std::string& path, const file_record& was, const file_record& is) {
  if (is.size != mode_size) fuzz_failure("mode file %s changed its length to %ld", path.c_str(), is.size);
  if (program.menu_enabled) fuzz_failure("mode file %s written although the menu was to run", path.c_str());
  if (!matched_by_a_target(path)) fuzz_failure("mode file %s written but no target entry names it", path.c_str());
  for (int k = 0; k < mode_size; ++k)
    if (was.bytes[k] != is.bytes[k] &&
        (program.clone_mask[k] != 1 || static_cast<uint8_t>(is.bytes[k]) != program.source_image[k]))
      fuzz_failure("mode file %s: byte %d is not the source's masked byte", path.c_str(), k);
}

void check_template_upgrade(const std::string& path, const file_record& was, const file_record& is,
                            const std::vector<std::string>& names) {
  if (!named_in(path, names)) fuzz_failure("legacy template %s upgraded but not named", path.c_str());
  if (is.size != template_size || is.bytes.compare(0, legacy_template_size, was.bytes) != 0 ||
      is.bytes.find_first_not_of('\0', legacy_template_size) != std::string::npos)
    fuzz_failure("legacy template %s not upgraded in place (%ld bytes)", path.c_str(), is.size);
}

// --show and --diff, as the first argument, only read; --dry-run anywhere
// withholds every write.
bool only_reads(const std::vector<std::string>& args) {
  if (!args.empty() && (args[0] == "--show" || args[0] == "--diff")) return true;
  for (const std::string& a : args)
    if (a == "--dry-run") return true;
  return false;
}

void check_run(const tree_snapshot& before, const tree_snapshot& after, const std::vector<std::string>& args) {
  check_nothing_removed(before, after);
  if (only_reads(args)) {
    for (auto& [path, is] : after) {
      auto old = before.find(path);
      if (old == before.end() || (old->second.kind == 'f' && content_changed(old->second, is)))
        fuzz_failure("%s made or changed by a run that only reads", path.c_str());
    }
    return;
  }
  std::vector<std::string> names = template_names(args);
  for (auto& [path, is] : after) {
    auto old = before.find(path);
    if (old == before.end()) {
      if (is.kind != 'f' || is.size != template_size || is.bytes.find_first_not_of('\0') != std::string::npos ||
          !equal_ignoring_case(path, program.template_name))
        fuzz_failure("%s made, and it is not the empty template %s", path.c_str(), program.template_name);
      continue;
    }
    const file_record& was = old->second;
    if (was.kind != 'f' || !content_changed(was, is)) continue;
    if (was.size == mode_size)
      check_mode_write(path, was, is);
    else if (was.size == legacy_template_size)
      check_template_upgrade(path, was, is, names);
    else
      fuzz_failure("%s (%ld bytes) changed", path.c_str(), was.size);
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
  std::vector<std::string> args = {"korvalen"};
  int count = take_byte(in) % 9;
  for (int i = 0; i < count; ++i) args.push_back(take_argument(in, files));
  std::vector<int> key_script;
  while (in.left > 0 && key_script.size() < 4) key_script.push_back(take_byte(in));

  // The scripted edits write what their settings name: the settings
  // fuzzer checks them.
  for (const std::string& a : args)
    if (a == "--set" || a == "--set-from") {
      leave_work_dir();
      return 0;
    }
  tree_snapshot before = snapshot_tree(".");
  run_korvalen_captured(args, key_script);
  check_parent_untouched();
  check_run(before, snapshot_tree("."), std::vector<std::string>(args.begin() + 1, args.end()));
  leave_work_dir();
  return 0;
}
