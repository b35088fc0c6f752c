/*
 * Answers false without reading the name, as POSIX file names keep the dots and blanks at their
 * end.
 */
#include "core/search/name_ends.h"

bool system_drops_name_end(const char*) { return false; }
