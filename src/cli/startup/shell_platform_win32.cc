// The arguments come from the wide command line, each converted to UTF-8:
// the narrow argv the runtime passes holds them in the system's code page,
// which would lose every character outside it. cmd passes a double-quoted
// word on as it stands, and that reading of the command line
// (CommandLineToArgvW) takes the quotes off: 2n backslashes before a quote
// give n, 2n+1 give n and the quote itself.
#include <windows.h>

#include <shellapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli/startup/shell_platform.h"
#include "core/files/wide_names_win32.h"

char** program_arguments(int argc, char** argv) {
  static std::vector<std::string> words;
  static std::vector<char*> list;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide || count != argc) {
    if (wide) LocalFree(wide);
    return argv;
  }
  for (int i = 0; i < count; ++i) words.push_back(narrow_name(wide[i]));
  LocalFree(wide);
  for (std::string& word : words) list.push_back(word.data());
  list.push_back(nullptr);
  return list.data();
}

namespace {

bool plain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("_./:=,+-@\\'", c) ||
         static_cast<unsigned char>(c) >= 0x80;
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

const char* const* journal_help_lines() {
  static const char* const lines[] = {
      "The undo journal: %LOCALAPPDATA%\\Korvalen, 20 runs and 64 MB at most;",
      "rd /s /q \"%LOCALAPPDATA%\\Korvalen\" empties it in cmd, and in PowerShell",
      "Remove-Item -Recurse \"$env:LOCALAPPDATA\\Korvalen\".",
      nullptr,
  };
  return lines;
}
