// The name matcher of the directory search: "?" takes exactly one character,
// "*" any run of characters (none included), ASCII letters match in either
// case.
#include "core/search/directory_search.h"
#include "core/state/ascii_case.h"

bool wildcard_match(const char* pattern, const char* name) {
  const char* star = nullptr;    // the last '*' seen, to fall back to
  const char* resume = nullptr;  // where in name that '*' stops taking
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || (*pattern && same_ignoring_case(*pattern, *name))) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}
