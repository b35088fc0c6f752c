// The command line in the words of the platform's shell, one seam with a
// piece per platform (shell_platform_posix.cc, shell_platform_win32.cc):
// the program's arguments as it reads them, an argument written back as the
// shell takes it, and the shell's commands that empty the undo journal.
#pragma once

#include <string>

// argv itself, or an argument list of argc words in UTF-8 that lives as
// long as the program: every argument as UTF-8 bytes, the form in which the
// program holds names (on POSIX the arguments as they come; on Windows the
// system's UTF-16 command line converted).
char** program_arguments(int argc, char** argv);

// An argument written as the platform's shell takes it back, so that a
// command line the history shows can be pasted and run again: on POSIX in
// single quotes where it needs them ('*.mod', 'it'\''s'), on Windows in
// double quotes as cmd writes them ("*.mod", "my mode"), with the
// backslashes and quotes that the program's own reading of its command
// line turns back into the argument.
std::string shell_quoted(const std::string& arg);

// The last lines of --help: where this platform keeps the undo journal,
// how much it keeps, and how to empty it with the platform's own commands;
// without their line ends, a null pointer after the last.
const char* const* journal_help_lines();
