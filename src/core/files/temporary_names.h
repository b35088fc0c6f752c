// The name of the hidden temporary file a save writes beside a file,
// ".NAME.PID.N.tmp", made and recognised in one place, so that a later save
// finds what an interrupted one left and nothing else.
#pragma once

#include <cstddef>

// The temporary name for bare in the directory prefix ("" or "sub/") with
// the process and a counter; false when it does not fit size.
bool make_temporary_name(char* out, size_t size, const char* prefix, const char* bare, long process, unsigned counter);

// True for a bare name of the temporary files' form for a template's name.
bool is_temporary_name(const char* name);
