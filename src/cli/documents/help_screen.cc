#include "cli/documents/help_screen.h"

#include <cstdint>
#include <string>

#include "core/state/version.h"
#include "ui/console/console.h"

namespace {

constexpr int line_width = 76;
constexpr int title_row = 2;  // the line that ends with the version
constexpr int usage_row = 5;  // the line that carries the program's name

struct help_line {
  int indent;
  const char* text;
};

// Rows 2 to 25; row 2 ends with the version, row 3's text is the maker's
// notice, row 5's the usage.
const help_line help_lines[24] = {
    {2, "KORVALEN; a Flight Simulator 3.0 Mode Maintenance Utility   Version "},
    {2, nullptr},
    {0, ""},
    {2, nullptr},
    {2, "Options are:"},
    {15, "-d = Disable Configuration Menu  (for batch file use)"},
    {15, "-t = Specify Template Filename  (defaults to korvalen.mct)"},
    {15, "-s = Specify Source Mode Filename  (defaults to mode1.mod)"},
    {15, "-h = Help  (this menu -- overrides program execution)"},
    {0, ""},
    {2, "KORVALEN is a program to `filter' Microsoft Flight Simulator flight mode"},
    {2, "files (.mod) and replace key variable values with new ones to customize"},
    {2, "the files. The disable option disables the configuration menu so that the"},
    {2, "program can be used in batch files with ready-made templates and sources."},
    {2, "Template files have .mct extensions and can be created in the program."},
    {2, "They control which values from a source mode will be written to the modes"},
    {2, "named in the [modes...] argument or that are specified in the program."},
    {2, "Multiple filenames (with a space between each one) and DOS wildcards are"},
    {2, "allowed in the [modes...] field. Wildcards are not allowed in the"},
    {2, "[-s source] field. This must be a valid flight mode file which contains"},
    {2, "the mode values to be copied to the specified [modes...]."},
    {61, "Tally Ho!  :-)"},
    {2, "Microsoft is a registered trademark of Microsoft Corporation."},
    {2, "Flight Simulator is a registered trademark of Sublogic Corporation."},
};

// The text of a help row (2..25) as the full screen writes it: leading
// blanks, the text, and blanks up to 76 characters; the usage line instead
// ends with six blanks whatever the name's length.
std::string help_row_text(int row, const std::string& name) {
  const help_line& line = help_lines[row - 2];
  std::string text(static_cast<size_t>(line.indent), ' ');
  if (row == usage_row)
    return text + "Usage: " + name + " [-h] [-d] [-t template] [-s source] [modes...]" + std::string(6, ' ');
  text += line.text ? line.text : maker_notice;
  if (row == title_row) text += program_version;
  if (text.size() < line_width) text.resize(line_width, ' ');
  return text;
}

}  // namespace

std::string short_program_name(const char* argv0) {
  std::string name = argv0 ? argv0 : "";
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

void print_help_text(const char* argv0) {
  std::string name = short_program_name(argv0);
  for (int row = 2; row <= screen_height; ++row) {
    std::string text = help_row_text(row, name);
    text.erase(text.find_last_not_of(' ') + 1);
    print_at_cursor("\n%s", text.c_str());
  }
  print_at_cursor("\n");
}

void show_help_screen_full(const char* argv0) {
  screen_state saved;
  query_screen_state(&saved);
  uint8_t screen[whole_screen_bytes];
  save_screen_rect(1, 1, screen_width, screen_height, screen);
  std::string name = short_program_name(argv0);
  clear_text_window();
  move_cursor(1, 1);
  for (int row = 2; row <= screen_height; ++row) print_at_cursor("\n%s", help_row_text(row, name).c_str());
  read_key();
  restore_screen_state(saved, 1, 1, screen_width, screen_height, screen);
}

void show_help_screen(const char* argv0) {
  if (console_open_terminal())
    show_help_screen_full(argv0);
  else
    print_help_text(argv0);
}
