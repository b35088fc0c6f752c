// The name matcher of the directory search: "?" takes exactly one character,
// "*" any run of characters (none included), letters match in either case.
#include <cctype>

#include "core/directory_search.h"

namespace {
bool same_letter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}
}  // namespace

bool wildcard_match(const char* pattern, const char* name) {
  const char* star = nullptr;  // the last '*' seen, to fall back to
  const char* resume = nullptr;  // where in name that '*' stops taking
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || (*pattern && same_letter(*pattern, *name))) {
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
