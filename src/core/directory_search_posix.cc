#include "core/directory_search.h"
// STUB
found_file_record found_file;
bool find_first_file(const char*) { return false; }
bool find_next_file() { return false; }
bool wildcard_match(const char*, const char*) { return false; }
