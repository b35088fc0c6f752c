// --history --json: the runs the undo journal holds as one JSON document,
// newest first, each with its number, time, directory, command line, the
// files it wrote and what undid it or what it undoes; an entry that does
// not check out with why.
#pragma once

#include <vector>

#include "core/journal/journal_format.h"

// The document, on standard output.
void print_history_document(const std::vector<journal_entry>& entries);
