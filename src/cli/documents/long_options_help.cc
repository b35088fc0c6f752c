// The long options' part of --help: a line per option, then every form of
// the command line, word for word the manual's synopsis, then the journal's
// place in this platform's words.
#include "cli/documents/help_screen.h"
#include "cli/startup/shell_platform.h"
#include "ui/console/console.h"

namespace {

const char* const forms[] = {
    "korvalen [-h] [-d] [-t template] [-s source] [modes...]",
    "korvalen --dry-run [--json] [-t template] [-s source] [modes...]",
    "korvalen --show [--json | --csv] file...",
    "korvalen --diff [--json] a b",
    "korvalen [--dry-run] [--json] --set window=value [--set window=value] file...",
    "korvalen [--dry-run] [--json] --set-from table.csv",
    "korvalen --history [--json]",
    "korvalen [--dry-run] --undo [N]",
    "korvalen --help | --version",
};

}  // namespace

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
      "\n               --directory DIR works in DIR, as if started there"
      "\n               --help          this text"
      "\n               --version       the program's version"
      "\n  Forms (any may take --directory DIR and --no-undo):");
  for (const char* form : forms) print_at_cursor("\n  %s", form);
  for (const char* const* line = journal_help_lines(); *line; ++line) print_at_cursor("\n  %s", *line);
  print_at_cursor("\n");
}
