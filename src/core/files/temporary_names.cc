#include "core/files/temporary_names.h"

#include <cstdio>
#include <cstring>

#include "core/state/ascii_case.h"

bool make_temporary_name(char* out, size_t size, const char* prefix, const char* bare, long process, unsigned counter) {
  int n = std::snprintf(out, size, "%s.%s.%ld.%u.tmp", prefix, bare, process, counter);
  return n >= 0 && static_cast<size_t>(n) < size;
}

namespace {

// Only templates are saved through a temporary file, and every template's
// name holds ".mct" (in either case); another program's file of the same
// form for another name is left alone.
bool names_a_template(const char* from, const char* end) {
  for (const char* at = from; end - at >= 4; ++at)
    if (same_text_ignoring_case(at, ".mct", 4)) return true;
  return false;
}

}  // namespace

bool is_temporary_name(const char* name) {
  size_t n = std::strlen(name);
  if (n < 9 || name[0] != '.' || std::strcmp(name + n - 4, ".tmp") != 0) return false;
  // Back from ".tmp" over ".N" and ".PID" to the end of NAME.
  const char* end = name + n - 4;
  for (int number = 0; number < 2; ++number) {
    const char* digits = end;
    while (digits > name && digits[-1] >= '0' && digits[-1] <= '9') --digits;
    if (digits == end || digits - 1 <= name || digits[-1] != '.') return false;
    end = digits - 1;
  }
  return end > name + 1 && names_a_template(name + 1, end);
}
