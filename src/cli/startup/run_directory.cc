#include "cli/startup/run_directory.h"

#include <cstring>
#include <string>

#include "core/files/working_directory.h"
#include "ui/console/console.h"
#include "ui/console/plain_stream.h"
#include "ui/ending/program_exit.h"

namespace {

constexpr char option[] = "--directory";
constexpr size_t option_length = sizeof option - 1;

[[noreturn]] void refuse(const char* format, const char* name, const char* reason) {
  send_plain_stream_to_standard_error();
  print_at_cursor(format, name, reason);
  end_program(2);
}

}  // namespace

int enter_run_directory(int argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char* dir = nullptr;
    if (std::strcmp(argv[i], option) == 0) {
      if (i + 1 >= argc) refuse("korvalen: %s takes a directory: korvalen %s DIR ...\n", option, option);
      dir = argv[++i];
    } else if (std::strncmp(argv[i], option, option_length) == 0 && argv[i][option_length] == '=') {
      dir = argv[i] + option_length + 1;
    } else {
      argv[kept++] = argv[i];
      continue;
    }
    std::string reason;
    if (dir[0] == '\0') refuse("korvalen: %s takes a directory: %s=DIR\n", option, option);
    if (!enter_directory(dir, reason)) refuse("korvalen: cannot work in %s: %s.\n", dir, reason.c_str());
  }
  argv[kept] = nullptr;
  return kept;
}
