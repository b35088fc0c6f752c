// The arguments from the wide command line, each converted to UTF-8; the
// narrow argv the runtime passes holds them in the system's code page,
// which would lose every character outside it.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "cli/startup/program_arguments.h"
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
