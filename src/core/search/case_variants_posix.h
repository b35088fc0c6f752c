// The case variants of a name in one directory, for the POSIX file layer:
// the directory's names kept in an order that ignores case, so that many
// names looked up in one directory (an option scan of many missing names)
// take one listing of it while it is unchanged.
#pragma once

#include <cstddef>

// The first entry of dir in byte order whose name equals the n bytes at name
// without regard to case and fits found_size: a directory (a link to one
// counts) when directory is true, else an ordinary file (never a link);
// false when none does.
bool first_case_variant(const char* dir, const char* name, size_t n, bool directory, char* found, size_t found_size);
