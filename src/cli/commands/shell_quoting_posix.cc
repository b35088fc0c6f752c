#include <cstring>

#include "cli/commands/shell_quoting.h"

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
