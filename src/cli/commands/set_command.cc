// --set: the settings from the command line, every one checked first, then
// the files they go into.
#include "cli/commands/set_command.h"

#include <cstring>
#include <utility>

#include "cli/commands/batch_run.h"
#include "cli/commands/file_setting.h"
#include "cli/commands/inspected_file.h"
#include "cli/commands/set_writes.h"
#include "cli/documents/json_document.h"
#include "cli/startup/command_refusal.h"
#include "cli/startup/command_table.h"
#include "core/locks/directory_locks.h"
#include "core/search/directory_search.h"
#include "core/state/program_state.h"
#include "ui/console/console.h"
#include "ui/console/plain_stream.h"
#include "ui/ending/ending_signals.h"
#include "ui/ending/program_exit.h"

namespace {

const char* result_word(set_result result) {
  switch (result) {
    case set_result::changed: return "changed";
    case set_result::unchanged: return "unchanged";
    case set_result::skipped: return "skipped";
    case set_result::failed: break;
  }
  return "failed";
}

// Members that do not apply are left out rather than written empty: kind, reason and upgraded
// appear only when set, and changes only for a changed file.
json file_set_object(const file_set& set) {
  json object;
  put_name(object, "file", set.path);
  if (!set.kind.empty()) object["kind"] = set.kind;
  object["result"] = result_word(set.result);
  if (!set.reason.empty()) object["reason"] = set.reason;
  if (set.upgraded) object["upgraded"] = true;
  json changes = json::array();
  for (const image_change& change : set.changes) changes.push_back(change_object(change));
  if (set.result == set_result::changed) object["changes"] = changes;
  return object;
}

// Ends the run once an ending signal has arrived, the files read so far
// written and told first.
void end_if_signalled() {
  if (!ending_signal_arrived()) return;
  // The block goes first because end_run_if_signalled may not return, and files still waiting in
  // it would then be neither written nor told.
  write_set_block();
  end_run_if_signalled();
}

}  // namespace

// Sets each file in turn and ends the program itself, so nothing after a call to it runs; run_set
// counts on that after reading a table.
void set_files(const std::vector<file_settings>& files) {
  enter_command_line_phase();
  forget_dry_images();
  json document;
  document["dry_run"] = program.dry_run;
  document["files"] = json::array();
  bool all_set = true;
  // Every outcome comes through here, which is why the status and the JSON document are complete
  // only after the last write_set_block. One skipped or failed file is enough to make the status
  // 1.
  auto tell = [&](const file_set& set) {
    all_set = all_set && (set.result == set_result::changed || set.result == set_result::unchanged);
    if (program.as_json) {
      document["files"].push_back(file_set_object(set));
      return;
    }
    print_file_set(set, program.dry_run);
    present_console();
  };
  begin_set_writes(tell);
  // Another run writing in the same directories goes first, or after.
  if (!program.dry_run) {
    std::vector<std::string> paths;
    // All names are gathered before the first file is touched, so the directories are held for the
    // whole run and not file by file.
    for (const file_settings& entry : files) paths.push_back(entry.name);
    bool stopped;
    hold_directories_of(paths, stopped);
    end_if_signalled();
  }
  for (const file_settings& entry : files) {
    end_if_signalled();
    const char* name = entry.name.c_str();
    bool pattern = std::strpbrk(name, "?*") != nullptr;
    bool found = pattern ? find_first_file(name) : find_named_file(name);
    // A name that reaches nothing is recorded as an outcome like any other, so it is told along
    // with the rest and counts against the status.
    if (!found) add_set_outcome({entry.name, "", set_result::skipped, why_not_found(name), false, {}}, set_write{});
    // A plain name goes round once, a pattern until the search runs out. set_found_file works on
    // found_file, so it must be done before find_next_file moves on.
    for (; found; found = pattern && find_next_file()) {
      set_write write;
      file_set set = set_found_file(entry.settings, program.dry_run, write);
      add_set_outcome(std::move(set), write);
      end_if_signalled();
    }
  }
  // Writes and tells what is still waiting in the block; the document and the status below depend
  // on it.
  write_set_block();
  if (program.as_json) print_document(document);
  // A dry run's lines are all it does.
  if (program.dry_run) end_program_unless_output_lost(all_set ? 0 : 1);
  end_program(all_set ? 0 : 1);
}

void run_set(command_line& line) {
  std::vector<std::string> args(line.words.begin(), line.words.end());
  // The table form is accepted only as the first word and with exactly one operand; --set-from
  // further along is refused in the loop below.
  if (args[0] == "--set-from") {
    if (args.size() != 2)
      refuse_command("--set-from reads one table: korvalen --set-from TABLE.csv (- reads it from standard input)");
    set_files(read_set_table(args[1]));
  }
  std::vector<window_setting> settings;
  std::vector<std::string> names;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--set-from") refuse_command("--set-from reads its table alone, without --set");
    if (args[i] != "--set") {
      names.push_back(args[i]);
      continue;
    }
    // Steps on to the setting itself, so it is not taken for a file name on the next round.
    if (++i == args.size()) refuse_command("--set needs a setting: korvalen --set WINDOW=VALUE FILE...");
    window_setting setting;
    std::string why;
    // A bad setting ends the run here, before any file has been opened.
    if (!read_setting(args[i], setting, why)) refuse_command("Bad setting \"" + args[i] + "\": " + why + ".");
    settings.push_back(setting);
  }
  if (names.empty()) refuse_command("--set needs the files to set: korvalen --set WINDOW=VALUE FILE...");
  std::vector<file_settings> files;
  // Every file gets the full list wherever the settings stood: in "--set S1 X --set S2 Y" both
  // settings go into X and into Y.
  for (const std::string& name : names) files.push_back({name, settings});
  set_files(files);
}
