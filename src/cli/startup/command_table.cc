#include "cli/startup/command_table.h"

#include <cstring>
#include <string>

#include "cli/startup/command_refusal.h"
#include "core/state/program_state.h"

namespace {

struct modifier_word {
  const char* word;
  command_modifier modifier;
};

constexpr modifier_word modifier_words[] = {
    {"--json", json_modifier},
    {"--csv", csv_modifier},
    {"--dry-run", dry_run_modifier},
    {"--no-undo", no_undo_modifier},
};

unsigned modifier_of(const char* arg) {
  for (const modifier_word& m : modifier_words)
    if (std::strcmp(arg, m.word) == 0) return m.modifier;
  return 0;
}

// The row arg names: by its name, or for a command taken as read also by
// NAME=VALUE.
const command_row* row_named(const char* arg) {
  for (const command_row& row : command_table) {
    size_t length = std::strlen(row.name);
    if (length == 0 || std::strncmp(arg, row.name, length) != 0) continue;
    if (arg[length] == '\0' || (row.phase == command_phase::as_read && arg[length] == '=')) return &row;
  }
  return nullptr;
}

const command_row& row_called(const char* name) {
  for (const command_row& row : command_table)
    if (std::strcmp(row.name, name) == 0) return row;
  return command_table[0];
}

// "--show, --diff and --set": the commands that take the modifier.
std::string commands_taking(unsigned modifier) {
  std::string names, last;
  for (const command_row& row : command_table) {
    if (row.name[0] == '\0' || !(row.modifiers & modifier)) continue;
    if (!last.empty()) names += (names.empty() ? "" : ", ") + last;
    last = row.name;
  }
  return names.empty() ? last : names + " and " + last;
}

}  // namespace

command_line read_command_line(int argc, char** argv) {
  command_line line;
  line.args = argv;
  line.count = 1;
  line.modifier.push_back(0);
  line.names.push_back(nullptr);
  unsigned given = 0;
  for (int i = 1; i < argc; ++i) {
    const command_row* row = row_named(argv[i]);
    if (row && row->phase == command_phase::as_read) {
      line.at = i;
      row->run(line);
      i = line.at;
      continue;
    }
    unsigned modifier = modifier_of(argv[i]);
    given |= modifier;
    argv[line.count++] = argv[i];
    line.modifier.push_back(modifier);
    line.names.push_back(modifier ? nullptr : row);
    if (!modifier) line.words.push_back(argv[i]);
  }
  argv[line.count] = nullptr;
  program.dry_run = given & dry_run_modifier;
  program.no_undo = given & no_undo_modifier;
  program.as_json = given & json_modifier;
  program.as_csv = given & csv_modifier;
  return line;
}

const command_row& start_up_command() { return row_called(program.dry_run ? "--dry-run" : ""); }

const command_row& first_word_command(const command_line& line) {
  for (int i = 1; i < line.count; ++i) {
    if (line.modifier[i]) continue;
    const command_row* row = line.names[i];
    if (row && (row->phase == command_phase::first_word || row->phase == command_phase::journal)) return *row;
    break;
  }
  return start_up_command();
}

const command_row* journal_command(command_line& line) {
  const command_row* last = nullptr;
  for (int i = 1; i < line.count; ++i) {
    if (!line.names[i] || line.names[i]->phase != command_phase::journal) continue;
    last = line.names[i];
    line.at = i;
  }
  return last;
}

void refuse_modifiers_not_taken(const command_row& command) {
  if (program.as_json && program.as_csv)
    refuse_command("--csv and --json are two forms of --show's output: give one of them.");
  if (program.as_csv && !(command.modifiers & csv_modifier))
    refuse_command("--csv goes with --show: korvalen --show --csv FILE...");
  // A journal command run dry reads its own arguments, and refuses a --json
  // it does not take there, in its place among them.
  bool read_by_command = program.dry_run && command.phase == command_phase::journal;
  if (program.as_json && !(command.modifiers & json_modifier) && !read_by_command)
    refuse_command("--json goes with " + commands_taking(json_modifier) + ".");
}
