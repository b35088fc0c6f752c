// --directory: each DIR entered as the command line is read.
#include <cstring>
#include <string>

#include "cli/startup/command_table.h"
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

void enter_run_directory(command_line& line) {
  const char* arg = line.args[line.at];
  const char* dir = nullptr;
  if (arg[option_length] == '=') {
    dir = arg + option_length + 1;
  } else {
    dir = line.args[++line.at];
    if (!dir) refuse("korvalen: %s takes a directory: korvalen %s DIR ...\n", option, option);
  }
  std::string reason;
  if (dir[0] == '\0') refuse("korvalen: %s takes a directory: %s=DIR\n", option, option);
  if (!enter_directory(dir, reason)) refuse("korvalen: cannot work in %s: %s.\n", dir, reason.c_str());
}
