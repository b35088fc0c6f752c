/*
 * Builds the names of temporary files and tells such a name again from its ending. The two must
 * change together: the test reads backwards the two numbers and the ".tmp" that the format string
 * puts last.
 */
#include "core/temporary_names.h"

#include <cstdio>
#include <cstring>

bool make_temporary_name(char* out, size_t size, const char* prefix, const char* bare, long process,
                         unsigned counter) {
  int n = std::snprintf(out, size, "%s.%s.%ld.%u.tmp", prefix, bare, process, counter);
  return n >= 0 && static_cast<size_t>(n) < size;
}

bool is_temporary_name(const char* name) {
  size_t n = std::strlen(name);
  if (n < 9 || name[0] != '.' || std::strcmp(name + n - 4, ".tmp") != 0) return false;
  // Back from ".tmp" over ".N" and ".PID" to the end of NAME.
  const char* end = name + n - 4;
  // In ".a.12.3.tmp" the first pass takes "3" and the second "12", each with the dot before it, so
  // end stops behind "a"; dots inside NAME do no harm, as the reading goes backwards.
  for (int number = 0; number < 2; ++number) {
    const char* digits = end;
    while (digits > name && digits[-1] >= '0' && digits[-1] <= '9') --digits;
    if (digits == end || digits - 1 <= name || digits[-1] != '.') return false;
    end = digits - 1;
  }
  // Refuses an empty NAME, as in "..1.2.tmp", where end stands right behind the leading dot.
  return end > name + 1;
}
