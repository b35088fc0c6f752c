// The walk over a path's directories, from the first to the last; the
// platform answers for one directory at a time (directory_name_on_disk).
// "", "." and ".." are taken as they stand.
#include "core/directory_part.h"

#include <cstring>

#include "core/directory_search.h"
#include "core/file_platform.h"

namespace {

bool taken_as_it_stands(const char* name, size_t n) {
  return n == 0 || (n == 1 && name[0] == '.') || (n == 2 && name[0] == '.' && name[1] == '.');
}

}  // namespace

void resolve_directory_part(char* path) {
  char* end = std::strrchr(path, '/');
  if (!end) return;
  for (char* start = path; start < end;) {
    char* slash = std::strchr(start, '/');
    size_t n = static_cast<size_t>(slash - start);
    if (!taken_as_it_stands(start, n)) {
      char found[found_name_slot];
      if (!directory_name_on_disk(path, static_cast<size_t>(start - path), n, found, sizeof found)) return;
      std::memcpy(start, found, n);
    }
    start = slash + 1;
  }
}
