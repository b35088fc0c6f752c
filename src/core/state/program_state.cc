/*
 * Holds the record and clears it byte by byte, which suits it because it consists only of plain
 * characters, integers, flags and arrays of them.
 */
#include "core/state/program_state.h"

#include <cstring>

program_state program;

void reset_program_state() { std::memset(&program, 0, sizeof program); }
