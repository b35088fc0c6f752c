#include "cli/startup/long_commands.h"

#include <cstring>
#include <string>
#include <vector>

#include "cli/startup/command_refusal.h"
#include "cli/documents/dry_run_document.h"
#include "cli/documents/history_document.h"
#include "cli/commands/set_command.h"
#include "ui/console/console.h"
#include "ui/console/plain_stream.h"
#include "ui/ending/program_exit.h"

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
