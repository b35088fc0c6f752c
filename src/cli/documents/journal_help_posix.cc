#include "cli/documents/journal_help.h"

const char* const* journal_help_lines() {
  static const char* const lines[] = {
      "The undo journal: $XDG_STATE_HOME/korvalen (~/.local/state/korvalen), 20 runs",
      "and 64 MB at most; rm -r empties it.",
      nullptr,
  };
  return lines;
}
