// How a command named by a long option (--show, --diff, --set, --set-from,
// --history, --undo) stops when it cannot go on: what went wrong on
// standard error, whole, and status 2, so that standard output carries the
// command's own lines and documents alone.
#pragma once

#include <string>

[[noreturn]] void refuse_command(const std::string& message);
