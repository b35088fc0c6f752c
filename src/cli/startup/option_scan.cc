// The left-to-right scan of the command line: options by their first two
// characters (letters in either case), -t and -s with the name that follows,
// every other argument a target entry tested by its first match.
#include "cli/startup/option_scan.h"

#include <cstring>

#include "cli/commands/batch_run.h"
#include "cli/commands/inspected_file.h"
#include "cli/documents/help_screen.h"
#include "cli/startup/command_table.h"
#include "cli/startup/startup_stages.h"
#include "core/files/file_platform.h"
#include "core/formats/file_kind.h"
#include "core/search/directory_search.h"
#include "core/search/name_ends.h"
#include "core/state/ascii_case.h"
#include "core/state/program_state.h"
#include "core/state/slot_text.h"
#include "core/state/version.h"
#include "ui/console/console.h"
#include "ui/console/plain_stream.h"
#include "ui/ending/program_exit.h"

namespace {

// The extension and wildcard tests: case-sensitive, anywhere in the name.
bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

// 'h', 'd', 't' or 's' for an option, 0 for a target entry.
char option_letter(const char* arg) {
  if (arg[0] != '-' || arg[1] == '\0') return 0;
  char letter = ascii_lower(arg[1]);
  return std::strchr("hdts", letter) ? letter : 0;
}

[[noreturn]] void show_help_and_stop(const char* argv0) {
  show_help_screen(argv0);
  end_program_unless_output_lost(0);
}

// The name after -t or -s: present and not beginning with "-".
const char* option_name(int argc, char** argv, int i) {
  if (i + 1 >= argc || argv[i + 1][0] == '-') show_help_and_stop(argv[0]);
  return argv[i + 1];
}

// A name this system keeps for a device, or one whose end it would drop,
// is named with its reason, before any prompt or file.
bool refused_by_system(const char* name) {
  if (!names_a_device(name) && !system_drops_name_end(name)) return false;
  print_at_cursor("\n%s: %s.\n", name, why_not_found(name));
  return true;
}

void take_template(const char* argv0, const char* arg) {
  if (contains(arg, ".") && !contains(arg, ".mct")) show_help_and_stop(argv0);
  if (!complete_name(program.template_name, arg, ".mct")) {
    print_at_cursor("\n%s: name too long for a template (34 characters at most).\n", arg);
    end_program(0);
  }
  if (refused_by_system(program.template_name)) end_program(0);
  upgrade_or_reject_template(program.template_name);
}

void take_source(const char* argv0, const char* arg) {
  if (contains(arg, "?") || contains(arg, "*")) show_help_and_stop(argv0);
  if (contains(arg, ".") && !contains(arg, ".mod")) show_help_and_stop(argv0);
  if (!complete_name(program.source_name, arg, ".mod")) {
    print_at_cursor("\n%s: name too long for a source mode (34 characters at most).\n", arg);
    end_program(0);
  }
  if (refused_by_system(program.source_name)) end_program(0);
  if (!find_or_reject_source(program.source_name)) {
    print_at_cursor("\nCannot find %s.\n", program.source_name);
    end_program(0);
  }
}

void take_target(const char* arg) {
  if (program.target_count >= max_targets) {
    print_at_cursor("\n%s: too many target modes (50 at most), left out.\n", arg);
    return;
  }
  char(&entry)[name_slot] = program.targets[program.target_count];
  if (!complete_name(entry, arg, ".mod")) {
    print_at_cursor("\n%s: name too long for a target mode (34 characters at most).\n", arg);
    return;
  }
  if (refused_by_system(entry)) return;
  if (!find_named_file(entry)) {
    print_at_cursor("\nCannot find %s\n", entry);
    return;
  }
  if (kind_of_size(found_file.size) != file_kind::mode) {
    print_at_cursor("\n%s is not a valid mode file.\n", entry);
    return;
  }
  ++program.target_count;
}

}  // namespace

bool complete_name(char (&slot)[name_slot], const char* arg, const char* extension) {
  char name[name_slot];
  if (!copy_to_slot(name, arg)) return false;
  if (!contains(name, extension) && !append_to_slot(name, extension)) return false;
  copy_to_slot(slot, name);
  return true;
}

void run_help(command_line& line) {
  print_help_text(line.args[0]);
  print_long_options();
  end_program_unless_output_lost(0);
}

void run_version(command_line&) {
  print_at_cursor("Korvalen %s\n", program_version);
  end_program_unless_output_lost(0);
}

void scan_arguments(command_line& line) {
  int argc = line.count;
  char** argv = line.args;
  for (int i = 1; i < argc; ++i) {
    end_run_if_signalled();
    const char* arg = argv[i];
    if (line.modifier[i] == dry_run_modifier) program.menu_enabled = 0;
    if (line.modifier[i]) continue;
    if (line.names[i] && line.names[i]->phase == command_phase::in_scan) {
      line.at = i;
      line.names[i]->run(line);
    }
    switch (option_letter(arg)) {
      case 'h': show_help_and_stop(argv[0]);
      case 'd': program.menu_enabled = 0; break;
      case 't':
        take_template(argv[0], option_name(argc, argv, i));
        ++i;
        break;
      case 's':
        take_source(argv[0], option_name(argc, argv, i));
        ++i;
        break;
      default: take_target(arg);
    }
  }
}
