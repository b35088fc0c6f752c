// The pieces the POSIX file layer's two files share: a path split into its
// directory and bare name, a name resolved with the status of the file it
// reaches, and the read-only test.
#pragma once

#include <sys/stat.h>

#include <climits>
#include <cstddef>

constexpr size_t path_size = PATH_MAX;

// Splits name at its last '/': dir gets the directory to open ("." when
// there is none), prefix the text before the bare name ("" or "sub/"); both
// hold path_size bytes.
void split_name(const char* name, char* dir, char* prefix, const char** bare);

// Resolves name into out and reports the file's lstat: the name as typed
// when it is an ordinary file, else the first ordinary file among its case
// variants, else the name itself (its directories resolved), which may then
// be missing (exists false) or something other than an ordinary file.
bool resolve_with_status(const char* name, char* out, size_t out_size, struct stat* st, bool* exists);

// False for a read-only file: one without any write permission bit.
bool has_write_bit(mode_t mode);
