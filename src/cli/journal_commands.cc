// --history and --undo: the journal read whole, each entry shown on one
// line, and the undo of one entry with a line per file as the batch run's.
#include "cli/journal_commands.h"

#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/help_screen.h"
#include "cli/history_document.h"
#include "cli/shell_quoting.h"
#include "core/program_state.h"
#include "core/journal.h"
#include "core/journal_platform.h"
#include "core/journal_store.h"
#include "core/journal_undo.h"
#include "core/working_directory.h"
#include "ui/console.h"
#include "ui/ending_signals.h"
#include "ui/program_exit.h"

namespace {

std::string shown_time(int64_t time) {
  std::time_t t = static_cast<std::time_t>(time);
  std::tm* local = std::localtime(&t);
  char text[32];
  if (!local || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local) == 0) return "(time unknown)";
  return text;
}

// " (menu: items 3, 8)" for a run whose files menu items wrote.
std::string menu_items(const journal_entry& entry) {
  std::string items;
  for (char item : {'2', '3', '4', '6', '8'}) {
    for (const journal_file_record& f : entry.files) {
      if (static_cast<char>(f.origin) != item) continue;
      items += items.empty() ? "" : ", ";
      items += item;
      break;
    }
  }
  if (items.empty()) return "";
  return (items.size() > 1 ? " (menu: items " : " (menu: item ") + items + ")";
}

size_t files_written(const journal_entry& entry) {
  std::set<std::string_view> paths;
  for (const journal_file_record& f : entry.files) paths.insert(f.path);
  return paths.size();
}

void show_name(const std::string& name) { put_name(name.data(), name.size()); }

// The run's directory and command line, as names are shown, of any length.
void show_run(const journal_entry& entry) {
  show_name(entry.run.directory);
  print_at_cursor(": ");
  show_name(shown_command(entry.run.command) + menu_items(entry));
}

[[noreturn]] void unreadable(const std::string& reason) {
  print_at_cursor("The journal cannot be read: %s.\n", reason.c_str());
  end_program(2);
}

std::vector<journal_entry> all_entries() {
  std::vector<journal_entry> entries;
  std::string reason;
  if (!read_journal(entries, reason)) unreadable(reason);
  return entries;
}

[[noreturn]] void run_history() {
  std::vector<journal_entry> entries = all_entries();
  if (history_as_json) {
    print_history_document(entries);
    end_program(0);
  }
  if (entries.empty()) print_at_cursor("No run is recorded in the journal.\n");
  for (const journal_entry& e : entries) {
    if (e.check != journal_entry_check::whole) {
      print_at_cursor("%4u  does not check out (%s); skipped\n", static_cast<unsigned>(e.number), e.problem.c_str());
      continue;
    }
    uint32_t by = journal_undone_by(entries, e.number);
    std::string state = by ? "undone by " + std::to_string(by) : "";
    if (e.run.undoes) state += std::string(state.empty() ? "" : ", ") + "undoes " + std::to_string(e.run.undoes);
    size_t files = files_written(e);
    print_at_cursor("%4u  %s  %5lu file%s  %-22s  in ", static_cast<unsigned>(e.number),
                    shown_time(e.run.time).c_str(), static_cast<unsigned long>(files), files == 1 ? " " : "s", state.c_str());
    show_run(e);
    print_at_cursor("\n");
  }
  end_program(0);
}

const char* put_back_text(put_back_result result, bool dry) {
  switch (result) {
    case put_back_result::put_back: return dry ? "would be put back" : "put back";
    case put_back_result::removed: return dry ? "would be removed (the run made it)" : "removed (the run made it)";
    case put_back_result::already_before: return "already as before the run";
    case put_back_result::changed_since: return "changed since run %u; left alone";
    case put_back_result::failed: break;
  }
  return "FAILED: not put back";
}

struct undo_tally {
  uint32_t number = 0;
  bool dry = false;
  bool all_back = true;
};
undo_tally tally;

void show_put_back(const put_back_outcome& outcome) {
  const char* kind = outcome.how == journal_put_back::in_place ? "Mode File" : "Template File";
  std::string text = put_back_text(outcome.result, tally.dry);
  size_t at = text.find("%u");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(tally.number));
  print_at_cursor("                             %s ", kind);
  put_name(outcome.path, std::strlen(outcome.path));
  print_at_cursor(" %s\n", text.c_str());
  present_console();
  if (outcome.result == put_back_result::changed_since || outcome.result == put_back_result::failed)
    tally.all_back = false;
  if (ending_signal_arrived()) end_program(1);
}

[[noreturn]] void no_such_run(const char* text) {
  print_at_cursor("%s\n", text);
  end_program(2);
}

[[noreturn]] void run_undo(const char* number_text) {
  uint32_t wanted = 0;
  if (number_text) {
    size_t n = std::strlen(number_text);
    if (n == 0 || n > 8 || std::strspn(number_text, "0123456789") != n)
      no_such_run("--undo takes the number of a run as --history shows it.");
    wanted = static_cast<uint32_t>(std::stoul(number_text));
    if (wanted == 0) no_such_run("--undo takes the number of a run as --history shows it.");
  }
  std::vector<journal_entry> entries = all_entries();
  const journal_entry* chosen = nullptr;
  for (const journal_entry& e : entries) {
    if (wanted && e.number != wanted) continue;
    if (e.check != journal_entry_check::whole) {
      print_at_cursor("Run %u does not check out (%s); skipped.\n", static_cast<unsigned>(e.number), e.problem.c_str());
      if (wanted) end_program(2);
      continue;
    }
    chosen = &e;
    break;
  }
  if (!chosen) {
    if (wanted) print_at_cursor("There is no run %u in the journal.\n", static_cast<unsigned>(wanted));
    else print_at_cursor("No run is recorded in the journal.\n");
    end_program(2);
  }
  tally.number = chosen->number;
  tally.dry = program.dry_run;
  // The run's directory is named where it is not this one: the paths
  // below are the run's.
  print_at_cursor("\nUndo of run %u: ", static_cast<unsigned>(chosen->number));
  show_name(shown_command(chosen->run.command) + menu_items(*chosen));
  std::string here;
  if (!current_directory(here) || !same_directory(here, chosen->run.directory)) {
    print_at_cursor(", in ");
    show_name(chosen->run.directory);
  }
  print_at_cursor("\n");
  undo_journal_entry(*chosen, show_put_back, program.dry_run ? put_back_writes::withheld : put_back_writes::made);
  end_program(tally.all_back ? 0 : 1);
}

}  // namespace

std::string shown_command(const std::vector<std::string>& command) {
  std::string text = command.empty() ? "korvalen" : short_program_name(command[0].c_str());
  for (size_t k = 1; k < command.size(); ++k) text += " " + shell_quoted(command[k]);
  return text;
}

void run_journal_command(int argc, char** argv) {
  int command = 0;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--history") == 0 || std::strcmp(argv[i], "--undo") == 0) command = i;
  if (command == 0) return;
  const char* number = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (i == command || std::strcmp(argv[i], "--dry-run") == 0 || std::strcmp(argv[i], "--no-undo") == 0) continue;
    if (std::strcmp(argv[command], "--history") == 0 && std::strcmp(argv[i], "--json") == 0) continue;
    if (i == command + 1 && std::strcmp(argv[command], "--undo") == 0) {
      number = argv[i];
      continue;
    }
    print_at_cursor("%s: not an option of %s.\n", argv[i], argv[command]);
    end_program(2);
  }
  if (std::strcmp(argv[command], "--history") == 0) run_history();
  run_undo(number);
}
