// The command line as the program reads it: every argument as UTF-8 bytes,
// the form in which the program holds names (on POSIX the arguments as they
// come; on Windows the system's UTF-16 command line converted).
#pragma once

// argv itself, or an argument list of argc words in UTF-8 that lives as
// long as the program.
char** program_arguments(int argc, char** argv);
