// The walk over a path's directories, from the first to the last; the
// platform answers for one directory at a time (directory_name_on_disk).
// "", "." and ".." are taken as they stand.
#include "core/search/directory_part.h"

#include <cstring>

#include "core/files/file_platform.h"
#include "core/search/directory_search.h"

namespace {

bool taken_as_it_stands(const char* name, size_t n) {
  return n == 0 || (n == 1 && name[0] == '.') || (n == 2 && name[0] == '.' && name[1] == '.');
}

}  // namespace

void resolve_directory_part(char* path) {
  size_t end = directory_part_length(path);
  for (size_t start = 0; start < end;) {
    size_t n = 0;
    while (start + n < end && !separates_directories(path[start + n])) ++n;
    if (!taken_as_it_stands(path + start, n)) {
      char found[found_name_slot];
      if (!directory_name_on_disk(path, start, n, found, sizeof found)) return;
      std::memcpy(path + start, found, n);
    }
    start += n + 1;
  }
}
