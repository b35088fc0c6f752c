// The last part of a name is what follows its last \ or / or a drive's
// colon; "." and ".." are the directories they always are.
#include <cstring>

#include "core/search/name_ends.h"

bool system_drops_name_end(const char* name) {
  const char* part = name;
  for (const char* p = name; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') part = p + 1;
  size_t n = std::strlen(part);
  if (n == 0 || std::strcmp(part, ".") == 0 || std::strcmp(part, "..") == 0) return false;
  return part[n - 1] == '.' || part[n - 1] == ' ';
}
