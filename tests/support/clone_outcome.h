// What a clone leaves behind: a target's bytes once the mask has carried
// the source into it, and the clone engine's line for each file.
#pragma once

#include <string>

#include "test_support.h"

// The target with source's byte wherever the mask byte is 1 (2 and 255
// select nothing).
bytes cloned(const bytes& target, const bytes& source, const bytes& mask);
// The same with the program's source image and clone mask.
bytes cloned(const bytes& target);

// The blanks that start each of the engine's lines.
extern const std::string engine_indent;
// "Mode File NAME OUTCOME" after the blanks, with its newline.
std::string engine_line(const std::string& name, const std::string& outcome);
std::string done_line(const std::string& name);
std::string skipped_size_line(const std::string& name);
std::string skipped_open_line(const std::string& name);
// A failed write's line, with the system's reason.
std::string failed_write_line(const std::string& name, const std::string& reason);
