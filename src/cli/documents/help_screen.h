// The usage screen: full screen over the user's screen until a key when
// standard input and output are terminals, plain lines otherwise.
#pragma once

#include <string>

// The program's name without directory and extension, as shown on the usage
// line ("D:\UTIL\KORVALEN.EXE" gives "KORVALEN").
std::string short_program_name(const char* argv0);

// The help text as plain lines on standard output, no key awaited.
void print_help_text(const char* argv0);

// What --help prints after the usage text: the long options one a line,
// the forms of the command line as the manual's synopsis has them, and
// where the undo journal is (long_options_help.cc).
void print_long_options();

// The full-screen form where both ends are terminals, else the plain form.
void show_help_screen(const char* argv0);

// The full-screen form itself, on whatever full-screen back end is in use:
// the user's screen saved, the help drawn, one key awaited, all restored.
void show_help_screen_full(const char* argv0);
