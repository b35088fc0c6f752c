#include "cli/long_commands.h"

#include <cstring>
#include <string>
#include <vector>

#include "cli/command_refusal.h"
#include "cli/dry_run_document.h"
#include "cli/history_document.h"
#include "cli/set_command.h"
#include "ui/console.h"
#include "ui/plain_stream.h"
#include "ui/program_exit.h"

void run_looking_command(int argc, char** argv) {
  std::vector<char*> rest;
  bool json = false, csv = false, dry = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--json") == 0)
      json = true;
    else if (std::strcmp(argv[i], "--csv") == 0)
      csv = true;
    else if (std::strcmp(argv[i], "--dry-run") == 0)
      dry = true;
    else if (std::strcmp(argv[i], "--no-undo") == 0)
      continue;  // the journal's; start-up takes it before
    else
      rest.push_back(argv[i]);
  }
  std::string command = rest.empty() ? "" : rest[0];
  // Standard output carries the document alone; the messages go beside it.
  if (json || csv) send_plain_stream_to_standard_error();
  begin_dry_run_document(json && dry);
  int count = static_cast<int>(rest.size()) - 1;
  if (json && csv) refuse_command("--csv and --json are two forms of --show's output: give one of them.");
  if (command == "--show")
    run_show(count, rest.data() + 1, json ? shown_as::json : csv ? shown_as::csv : shown_as::lines);
  if (csv) refuse_command("--csv goes with --show: korvalen --show --csv FILE...");
  if (command == "--diff") run_diff(count, rest.data() + 1, json);
  if (command == "--set" || command == "--set-from") run_set({rest.begin(), rest.end()}, {dry, json});
  // The journal's --history takes --json; its commands run after this.
  history_as_json = json && command == "--history";
  if (history_as_json) return;
  if (json && !dry) refuse_command("--json goes with --show, --diff, --dry-run, --set, --set-from and --history.");
}

void print_long_options() {
  print_at_cursor(
      "\n  Long options:"
      "\n               --show FILE...  what mode files and templates hold, in words"
      "\n               --diff A B      the windows in which two mode files differ"
      "\n               --dry-run       a batch run that only tells what would change"
      "\n               --set WINDOW=VALUE FILE..."
      "\n                               sets a window's value in mode files, CLONE or"
      "\n                               NOCLONE in templates; --set may be repeated"
      "\n               --set-from TABLE.csv"
      "\n                               sets the values of a table like --show --csv's"
      "\n               --json          --show, --diff, --dry-run, --set, --set-from and"
      "\n                               --history as one JSON document"
      "\n               --csv           --show as a table, one row per mode file"
      "\n               --history       the runs that wrote files by number, newest first"
      "\n               --undo [N]      puts back what run N wrote (default: the newest)"
      "\n               --no-undo       runs without a journal entry, so without an undo"
      "\n               --help          this text"
      "\n               --version       the program's version"
      "\n  The undo journal: $XDG_STATE_HOME/korvalen (~/.local/state/korvalen; Windows:"
      "\n  %%LOCALAPPDATA%%\\Korvalen), 20 runs and 64 MB at most; rm -r empties it.\n");
}
