// Bounded text helpers for the fixed-size character slots of the program
// state: a copy either fits its slot whole or is refused, never cut.
#pragma once

#include <cstddef>
#include <cstring>

// Copies text into slot when it fits with its string end; false otherwise,
// and the slot is left as it was.
inline bool copy_to_slot(char* slot, size_t slot_size, const char* text) {
  size_t n = std::strlen(text);
  if (n + 1 > slot_size) return false;
  std::memcpy(slot, text, n + 1);
  return true;
}

// Appends text when the result fits; false otherwise, slot unchanged.
inline bool append_to_slot(char* slot, size_t slot_size, const char* text) {
  size_t have = strnlen(slot, slot_size);
  size_t n = std::strlen(text);
  if (have + n + 1 > slot_size) return false;
  std::memcpy(slot + have, text, n + 1);
  return true;
}

template <size_t N>
bool copy_to_slot(char (&slot)[N], const char* text) {
  return copy_to_slot(slot, N, text);
}

template <size_t N>
bool append_to_slot(char (&slot)[N], const char* text) {
  return append_to_slot(slot, N, text);
}
