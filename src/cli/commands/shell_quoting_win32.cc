// cmd passes a double-quoted word on as it stands, and the program's
// reading of the command line (CommandLineToArgvW) takes the quotes off:
// 2n backslashes before a quote give n, 2n+1 give n and the quote itself.
#include <cstring>

#include "cli/commands/shell_quoting.h"

namespace {

bool plain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("_./:=,+-@\\'", c) || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

std::string shell_quoted(const std::string& arg) {
  bool all_plain = !arg.empty();
  for (char c : arg) all_plain = all_plain && plain(c);
  if (all_plain) return arg;
  std::string text = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    text.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    text += c;
  }
  text.append(2 * backslashes, '\\');
  return text + "\"";
}
