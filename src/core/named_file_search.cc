// The search for one named file: the directory search narrowed to the file
// that opening the name reaches, so that a size test and the open that
// follows it look at the same file.
#include <cstring>

#include "core/directory_search.h"
#include "core/file_system.h"

bool find_named_file(const char* name) {
  bool more = find_first_file(name);
  if (std::strpbrk(name, "?*")) return more;
  char opened[found_path_slot];
  if (!resolve_name(name, opened, sizeof opened)) return false;
  while (more && std::strcmp(found_file.path, opened) != 0) more = find_next_file();
  return more;
}
