// An argument written as the platform's shell takes it back, so that a
// command line the history shows can be pasted and run again: on POSIX in
// single quotes where it needs them ('*.mod', 'it'\''s'), on Windows in
// double quotes as cmd writes them ("*.mod", "my mode"), with the
// backslashes and quotes that the program's own reading of its command
// line turns back into the argument.
#pragma once

#include <string>

std::string shell_quoted(const std::string& arg);
