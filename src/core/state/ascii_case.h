// Letters compared without regard to case as the simulator's file system
// compares them: A to Z against a to z, and no other byte, whatever the
// locale says.
#pragma once

#include <cstddef>

inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool same_ignoring_case(char a, char b) { return ascii_lower(a) == ascii_lower(b); }

// True when the first n bytes of a and b are the same without regard to case.
inline bool same_text_ignoring_case(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!same_ignoring_case(a[i], b[i])) return false;
  return true;
}
