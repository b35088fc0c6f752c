// The command table: every command of the command line, one row each, with
// its name, its handler, the modifiers it takes and the phase it runs in;
// and the command line as read once into a record the handlers share. The
// modifiers (--json, --csv, --dry-run, --no-undo) may stand anywhere and
// land in the program record; a command given a modifier it does not take
// is refused with status 2.
//
// Adding a long command is one row and one handler: a row in command_table
// below with its name, its phase and the modifiers it takes, and its
// handler declared beside the others and written in a piece of its own in
// cli/commands, which reads its words from the command line and its
// modifiers from the program record, and ends the program with its status.
// The refusals of modifiers follow from the row; --help's lines, the manual
// and the completion's table (completion/table.txt) name it by hand.
#pragma once

#include <vector>

// The modifiers, as bits of one mask.
enum command_modifier : unsigned {
  json_modifier = 1,     // --json: the output as one JSON document
  csv_modifier = 2,      // --csv: the output as a CSV table
  dry_run_modifier = 4,  // --dry-run: nothing written, created or upgraded
  no_undo_modifier = 8,  // --no-undo: no journal entry, so no undo
};

// When a command runs, in this order, and how the command line names it.
enum class command_phase {
  as_read,     // wherever it stands, each time, as the arguments are read:
               // before the journal describes the run, which does not see it
  first_word,  // the first argument that is no modifier; runs once the
               // journal has described the run, before the signals are held
  journal,     // the last argument that names one, wherever it stands; runs
               // with the signals held, before the defaults
  start_up,    // when no command above ran: the defaults, the option scan
               // (-h, -d, -t, -s and the target entries) and the stages
  in_scan,     // where the option scan meets it
};

struct command_line;

struct command_row {
  // As typed; "" for the batch run and menu, which nothing names, and
  // --dry-run for the batch dry run, which its modifier names.
  const char* name;
  command_phase phase;
  unsigned modifiers;  // the modifiers it takes
  void (*run)(command_line& line);
};

// The arguments as read: --directory and its DIR taken out, each other one
// with what it is.
struct command_line {
  int count = 0;                          // the program's name and the arguments kept
  char** args = nullptr;                  // argv, the kept arguments moved up, null after them
  std::vector<unsigned> modifier;         // per argument: the modifier it is, or 0
  std::vector<const command_row*> names;  // per argument: the command it names, or null
  std::vector<char*> words;               // the arguments that are no modifier, in order
  int at = 0;                             // the argument that named the command now run
};

// Reads argv once into the record and the program record's modifiers,
// running each as_read command where it stands.
command_line read_command_line(int argc, char** argv);

// The command the first word names (a first_word or journal one), else the
// batch dry run for --dry-run, else the batch run and menu.
const command_row& first_word_command(const command_line& line);

// The last journal command named, with line.at set to it; null for none.
const command_row* journal_command(command_line& line);

// The batch dry run with --dry-run, else the batch run and menu.
const command_row& start_up_command();

// Refuses, with status 2, a --csv or --json the command does not take, and
// both together.
void refuse_modifiers_not_taken(const command_row& command);

// The handlers.

// --directory DIR (or --directory=DIR), anywhere on the command line: the
// run works as if started in DIR, for every command, so that the names it
// is given stay short where the folder's path is long. Each DIR is entered
// in turn (a relative one from the one before); the journal records the
// last as the run's directory, and the command line without the option. A
// DIR that is missing or cannot be entered ends the program with status 2.
void enter_run_directory(command_line& line);

// "korvalen --show FILE...": each mode file and template, its windows in
// words; a name with "?" or "*" shows every match. Status 0; without a name
// it says what it needs (status 2 with --json or --csv). As json: one
// document; as csv: a table of the mode files, the other files named on
// standard error.
void run_show(command_line& line);

// "korvalen --diff A B": what differs between two mode files. Status 0 the
// same, 1 different, 2 when a file is missing, unreadable or no mode file,
// when a pattern matches more than one file, and when there are not two
// names.
void run_diff(command_line& line);

// --set and --set-from (set_command.h), their words the settings, the files
// and the table.
void run_set(command_line& line);

// --history: the journal's runs, newest first, each on a line (--json: one
// document); --undo [N]: puts back what run N (the newest without N) wrote,
// and with --dry-run says what it would put back (journal_commands.cc).
// Every other argument but the modifiers each takes is refused.
void run_history(command_line& line);
void run_undo(command_line& line);

// The batch run and menu and the batch dry run: the defaults, the option
// scan, the template and source stages, the menu or the batch run
// (startup_stages.cc).
void run_start_up(command_line& line);

// --help: the usage text and the long options; --version: the version line
// (option_scan.cc). Both end the program where the scan meets them, after
// the messages of the arguments before them.
void run_help(command_line& line);
void run_version(command_line& line);

// Taken by every command: none refuses to run dry or without a journal entry.
constexpr unsigned dry_or_unrecorded = dry_run_modifier | no_undo_modifier;

// In the order in which a refusal of --json names the commands that take it.
inline constexpr command_row command_table[] = {
    {"", command_phase::start_up, dry_or_unrecorded, run_start_up},
    {"--show", command_phase::first_word, dry_or_unrecorded | json_modifier | csv_modifier, run_show},
    {"--diff", command_phase::first_word, dry_or_unrecorded | json_modifier, run_diff},
    {"--dry-run", command_phase::start_up, dry_or_unrecorded | json_modifier, run_start_up},
    {"--set", command_phase::first_word, dry_or_unrecorded | json_modifier, run_set},
    {"--set-from", command_phase::first_word, dry_or_unrecorded | json_modifier, run_set},
    {"--history", command_phase::journal, dry_or_unrecorded | json_modifier, run_history},
    {"--undo", command_phase::journal, dry_or_unrecorded, run_undo},
    {"--help", command_phase::in_scan, dry_or_unrecorded, run_help},
    {"--version", command_phase::in_scan, dry_or_unrecorded, run_version},
    // Goes with every command, which takes the modifiers or refuses them.
    {"--directory", command_phase::as_read, 0, enter_run_directory},
};
