// Which command that only looks at files a command line names, and the
// long options' lines of the usage text.
#include "cli/long_commands.h"

#include <cstring>

#include "ui/console.h"

void run_looking_command(int argc, char** argv) {
  if (argc < 2) return;
  if (std::strcmp(argv[1], "--show") == 0) run_show(argc - 2, argv + 2);
  if (std::strcmp(argv[1], "--diff") == 0) run_diff(argc - 2, argv + 2);
}

void print_long_options() {
  print_at_cursor(
      "\n  Long options:"
      "\n               --show FILE...  what mode files and templates hold, in words"
      "\n               --diff A B      the windows in which two mode files differ"
      "\n               --dry-run       a batch run that only tells what would change"
      "\n               --help          this text"
      "\n               --version       the program's version"
      "\n");
}
