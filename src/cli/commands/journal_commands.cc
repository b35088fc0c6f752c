// --history and --undo: the journal read whole, each entry shown on one
// line, and the undo of one entry with a line per file as the batch run's.
#include "cli/commands/journal_commands.h"

#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/documents/help_screen.h"
#include "cli/documents/history_document.h"
#include "cli/documents/shown_text.h"
#include "cli/startup/command_refusal.h"
#include "cli/startup/command_table.h"
#include "cli/startup/shell_platform.h"
#include "core/files/working_directory.h"
#include "core/journal/journal.h"
#include "core/journal/journal_platform.h"
#include "core/journal/journal_store.h"
#include "core/journal/journal_undo.h"
#include "core/state/program_state.h"
#include "ui/console/console.h"
#include "ui/console/plain_stream.h"
#include "ui/ending/ending_signals.h"
#include "ui/ending/program_exit.h"

namespace {

// Gives local time, or "(time unknown)" when the value cannot be converted or formatted.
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
    // Bit n of the head's mask stands for item n: a mask of 0x108 has bits 3 and 8 set and gives "
    // (menu: items 3, 8)". The origins in the file records count as well, which serves entries
    // without a head.
    bool wrote = entry.has_head && (entry.head.menu_items >> (item - '0') & 1);
    for (const journal_file_record& f : entry.files) wrote = wrote || static_cast<char>(f.origin) == item;
    if (!wrote) continue;
    items += items.empty() ? "" : ", ";
    items += item;
  }
  if (items.empty()) return "";
  // One item is a single character, so a longer string means there are several and takes the
  // plural.
  return (items.size() > 1 ? " (menu: items " : " (menu: item ") + items + ")";
}

void show_name(const std::string& name) { put_name(name.data(), name.size()); }

// The run's directory and command line, as names are shown, of any length.
void show_run(const journal_entry& entry) {
  show_name(entry.run.directory);
  print_at_cursor(": ");
  show_name(shown_command(entry.run.command) + menu_items(entry));
}

// What went wrong, on standard error, and status 2.
[[noreturn]] void refuse(const std::string& text) {
  tell_on_standard_error(text);
  end_program(2);
}

[[noreturn]] void unreadable(const std::string& reason) { refuse("The journal cannot be read: " + reason + "."); }

// The two lists run in parallel: summaries[k] belongs to entries[k], so neither may be sorted or
// filtered alone.
struct journal_listing {
  std::vector<journal_entry> entries;  // heads and run records, newest first
  std::vector<journal_summary> summaries;
};

// Ends the run when the journal cannot be read, so callers need not check the listing.
journal_listing all_heads() {
  journal_listing listing;
  std::string reason;
  if (!read_journal_heads(listing.entries, listing.summaries, reason)) unreadable(reason);
  return listing;
}

// The menu items of an entry of the first format are in its files alone.
void read_menu_items(journal_entry& e) {
  // An entry with a head carries its items in the head's mask, which saves reading the whole
  // entry.
  if (e.has_head) return;
  journal_entry whole = read_whole_entry(e.number);
  e.files = std::move(whole.files);
}

// What stopped an entry short, or that it is still running, in words.
std::string entry_state(const journal_entry& e, const journal_summary& summary) {
  if (!e.has_head) return "";
  // Tested before the open state, so that a run still at work is not reported as one that ended
  // without a word.
  if (summary.running) return "running (process " + std::to_string(e.head.process) + ")";
  const journal_head& h = e.head;
  if (h.state == journal_state::open) return "partial: ended without a word";
  // With 10 files written and recorded and 2 unrecorded this reads "partial: 12 files written, 10
  // recorded".
  if (h.unrecorded > 0)
    return "partial: " + with_thousands(h.written + h.unrecorded) + " files written, " + with_thousands(h.written) +
           " recorded";
  if (h.state == journal_state::stopped && h.stop == journal_stop::signal) return "partial: stopped by a signal";
  return "";
}

// "undone by 4", "partly undone by 2 (4,551 files left)", for each undo.
std::string undo_state(const journal_listing& listing, const journal_entry& e) {
  // Each undoing run is looked up by number in the same listing, since its own head tells how far
  // it came; a number not found there adds nothing.
  std::string text;
  for (uint32_t by : journal_undone_by(listing.entries, e.number)) {
    for (size_t k = 0; k < listing.entries.size(); ++k) {
      const journal_entry& u = listing.entries[k];
      if (u.number != by) continue;
      text += text.empty() ? "" : ", ";
      // An undo counts as whole only when it has ended, is no longer running and reached every
      // file it planned.
      bool whole = u.has_head && !listing.summaries[k].running && u.head.state == journal_state::ended &&
                   u.head.reached >= u.head.planned;
      if (!u.has_head || whole) {
        text += "undone by " + std::to_string(by);
      } else {
        // With 5,000 files planned and 449 reached, 4,551 are left. The comparison keeps the
        // unsigned subtraction from wrapping round when reached is the larger. An undo whose head
        // is still open is shown without a count.
        uint32_t left = u.head.planned > u.head.reached ? u.head.planned - u.head.reached : 0;
        text += "partly undone by " + std::to_string(by);
        if (u.head.state != journal_state::open) text += " (" + with_thousands(left) + " files left)";
      }
    }
  }
  return text;
}

[[noreturn]] void history() {
  if (program.as_json) {
    journal_listing listing = all_heads();
    std::vector<journal_entry> whole;
    // The document needs the file records, which the listing lacks, so each entry that checks out
    // is read again whole; a damaged one goes in as it was listed.
    for (const journal_entry& e : listing.entries)
      whole.push_back(e.check == journal_entry_check::whole ? read_whole_entry(e.number) : e);
    print_history_document(whole);
    end_program_unless_output_lost(0);
  }
  journal_listing listing = all_heads();
  if (listing.entries.empty()) print_at_cursor("No run is recorded in the journal.\n");
  for (size_t k = 0; k < listing.entries.size(); ++k) {
    journal_entry& e = listing.entries[k];
    // A damaged entry gets a line of its own and the listing goes on, so one bad entry does not
    // hide the others.
    if (e.check != journal_entry_check::whole) {
      print_at_cursor("%4u  does not check out (%s); skipped\n", static_cast<unsigned>(e.number), e.problem.c_str());
      continue;
    }
    read_menu_items(e);
    // The notes are joined in a fixed order: what undid this run, what it undoes, then what
    // stopped it, as in "undone by 4, undoes 2".
    std::string state = undo_state(listing, e);
    if (e.run.undoes) state += std::string(state.empty() ? "" : ", ") + "undoes " + std::to_string(e.run.undoes);
    std::string stopped = entry_state(e, listing.summaries[k]);
    if (!stopped.empty()) state += std::string(state.empty() ? "" : ", ") + stopped;
    // The count comes from the summary, because the files of an entry with a head are not loaded
    // here.
    uint32_t files = listing.summaries[k].files;
    print_at_cursor("%4u  %s  %7lu file%s  %-22s  in ", static_cast<unsigned>(e.number), shown_time(e.run.time).c_str(),
                    static_cast<unsigned long>(files), files == 1 ? " " : "s", state.c_str());
    show_run(e);
    print_at_cursor("\n");
  }
  end_program_unless_output_lost(0);
}

// The two "since run" texts hold a %u that show_put_back replaces by hand; they are not used as
// formats. A failure leaves the switch and is worded at the end.
const char* put_back_text(put_back_result result, bool dry) {
  switch (result) {
    case put_back_result::put_back: return dry ? "would be put back" : "put back";
    case put_back_result::removed: return dry ? "would be removed (the run made it)" : "removed (the run made it)";
    case put_back_result::already_before: return "already as before the run";
    case put_back_result::changed_since: return "changed since run %u; left alone";
    case put_back_result::replaced_since: return "replaced since run %u; left alone";
    case put_back_result::failed: break;
  }
  return dry ? "would fail: it cannot be written" : "FAILED: not put back";
}

struct undo_tally {
  bool all_back = true;
};
// Starts true and is cleared by any file left alone or failed; undo reads it for the exit status.
undo_tally tally;
// Must be set before undo_journal_entry is called, since show_undo_head and show_put_back take the
// run's number and command from here. It points into the listing held by undo.
const journal_entry* chosen_entry = nullptr;  // the entry being undone

void show_put_back(const put_back_outcome& outcome) {
  const char* kind = outcome.how == journal_put_back::in_place ? "Mode File" : "Template File";
  std::string text = put_back_text(outcome.result, program.dry_run);
  // For run 3 the text becomes "changed since run 3; left alone". Texts without the placeholder
  // pass unchanged.
  size_t at = text.find("%u");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(chosen_entry->number));
  if (outcome.result == put_back_result::failed && !program.dry_run && outcome.reason && outcome.reason[0])
    text += std::string(" (") + outcome.reason + ")";
  print_at_cursor("                             %s ", kind);
  put_name(outcome.path, std::strlen(outcome.path));
  print_at_cursor(" %s\n", text.c_str());
  // Shows the line now, so a long undo can be followed file by file.
  present_console();
  if (outcome.result == put_back_result::changed_since || outcome.result == put_back_result::replaced_since ||
      outcome.result == put_back_result::failed)
    tally.all_back = false;
}

// The line that begins an undo, once its entry checks out whole. The run's
// directory is named where it is not this one: the paths below are the
// run's.
void show_undo_head() {
  print_at_cursor("\nUndo of run %u: ", static_cast<unsigned>(chosen_entry->number));
  show_name(shown_command(chosen_entry->run.command) + menu_items(*chosen_entry));
  std::string here;
  // When the current directory cannot be found out, the run's directory is named too.
  if (!current_directory(here) || !same_directory(here, chosen_entry->run.directory)) {
    print_at_cursor(", in ");
    show_name(chosen_entry->run.directory);
  }
  print_at_cursor("\n");
}

// Goes through the entries from the newest and ends the program at the first one it can undo. With
// a number only that run is considered, and a damaged one is refused; without a number a damaged
// entry is reported and the next older one is tried.
[[noreturn]] void undo(const char* number_text) {
  uint32_t wanted = 0;
  if (number_text) {
    size_t n = std::strlen(number_text);
    // The length is tested before the conversion: ten digits, at most 9,999,999,999, fit 64 bits,
    // so std::stoull cannot throw, and the last test then refuses anything above 4,294,967,295.
    if (n == 0 || n > 10 || std::strspn(number_text, "0123456789") != n || std::stoull(number_text) > UINT32_MAX)
      refuse("--undo takes the number of a run as --history shows it.");
    wanted = static_cast<uint32_t>(std::stoul(number_text));
    // Zero means "no number given" in the loop below, so a typed 0 must not get through or it
    // would undo the newest run.
    if (wanted == 0) refuse("--undo takes the number of a run as --history shows it.");
  }
  journal_listing listing = all_heads();
  for (size_t k = 0; k < listing.entries.size(); ++k) {
    journal_entry& e = listing.entries[k];
    if (wanted && e.number != wanted) continue;
    if (e.check == journal_entry_check::whole && listing.summaries[k].running) {
      refuse("Run " + std::to_string(e.number) + " is still running (process " + std::to_string(e.head.process) +
             "); left alone.");
    }
    std::string problem = e.problem;
    // Preset so that an entry already known to be damaged takes the same way out as one that
    // undo_journal_entry finds damaged.
    undo_end end = undo_end::damaged;
    if (e.check == journal_entry_check::whole) {
      read_menu_items(e);
      chosen_entry = &e;
      end = undo_journal_entry(e.number, show_undo_head, show_put_back,
                               program.dry_run ? put_back_writes::withheld : put_back_writes::made, problem);
    }
    if (end == undo_end::damaged) {
      // Nothing was written from it: the whole entry is checked first.
      std::string skipped = "Run " + std::to_string(e.number) + " does not check out (" + problem + "); skipped.";
      if (wanted) refuse(skipped);
      tell_on_standard_error(skipped);
      continue;
    }
    if (e.has_head && e.head.unrecorded > 0) {
      tell_on_standard_error(with_thousands(e.head.unrecorded) + (e.head.unrecorded == 1 ? " file" : " files") +
                             " of this run " + (e.head.unrecorded == 1 ? "was" : "were") +
                             " not recorded and cannot be put back.");
      // Files the run wrote but did not record stay as they are, so the status is 1 even when
      // every recorded file was put back.
      tally.all_back = false;
    }
    int status = end == undo_end::done && tally.all_back ? 0 : 1;
    // A dry run's lines are all it does.
    if (program.dry_run) end_program_unless_output_lost(status);
    end_program(status);
  }
  refuse(wanted ? "There is no run " + std::to_string(wanted) + " in the journal."
                : "No run is recorded in the journal.");
}

// The argument right after --undo when it is no option, its number; every
// other argument but the command and the modifiers it takes is refused.
const char* journal_operand(const command_line& line, bool takes_number) {
  const command_row& command = *line.names[line.at];
  const char* number = nullptr;
  for (int i = 1; i < line.count; ++i) {
    if (i == line.at || (line.modifier[i] & command.modifiers)) continue;
    // Only the argument directly after the command can be the number: "--undo 3 --dry-run" takes
    // 3, while "--undo --dry-run 3" is refused. A word such as "-5" is taken here and refused by
    // undo.
    if (takes_number && i == line.at + 1 && std::strncmp(line.args[i], "--", 2) != 0) {
      number = line.args[i];
      continue;
    }
    refuse(std::string(line.args[i]) + ": not an option of " + command.name + ".");
  }
  return number;
}

}  // namespace

void run_history(command_line& line) {
  // Called only for its refusals, as --history takes no number.
  journal_operand(line, false);
  history();
}

void run_undo(command_line& line) { undo(journal_operand(line, true)); }

// The first word is shortened and left unquoted, the others are quoted one by one; an empty
// command still gives the program's name.
std::string shown_command(const std::vector<std::string>& command) {
  std::string text = command.empty() ? "korvalen" : short_program_name(command[0].c_str());
  for (size_t k = 1; k < command.size(); ++k) {
    text += ' ';
    text += shell_quoted(command[k]);
  }
  return text;
}
