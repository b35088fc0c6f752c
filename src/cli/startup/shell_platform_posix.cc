#include <cstring>

#include "cli/startup/shell_platform.h"

char** program_arguments(int, char** argv) { return argv; }

namespace {

bool plain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("_./:=,+-@%", c);
}

}  // namespace

std::string shell_quoted(const std::string& arg) {
  bool all_plain = !arg.empty();
  for (char c : arg) all_plain = all_plain && plain(c);
  if (all_plain) return arg;
  std::string text = "'";
  for (char c : arg) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

const char* const* journal_help_lines() {
  static const char* const lines[] = {
      "The undo journal: $XDG_STATE_HOME/korvalen (~/.local/state/korvalen), 20 runs",
      "and 64 MB at most; rm -r empties it.",
      nullptr,
  };
  return lines;
}
