#include "cli/documents/journal_help.h"

const char* const* journal_help_lines() {
  static const char* const lines[] = {
      "The undo journal: %LOCALAPPDATA%\\Korvalen, 20 runs and 64 MB at most;",
      "rd /s /q \"%LOCALAPPDATA%\\Korvalen\" empties it in cmd, and in PowerShell",
      "Remove-Item -Recurse \"$env:LOCALAPPDATA\\Korvalen\".",
      nullptr,
  };
  return lines;
}
