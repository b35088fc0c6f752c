/*
 * Cuts a bare name down to its base, then compares that with whole words and with numbered port
 * names.
 */
#include "core/search/device_names.h"

#include <cstring>
#include <initializer_list>

#include "core/state/ascii_case.h"

namespace {

// The digit of COM1 to COM9 and LPT1 to LPT9: 1 to 9, or a superscript 1,
// 2 or 3 in UTF-8.
bool is_device_digit(const char* text, size_t n) {
  if (n == 1) return text[0] >= '1' && text[0] <= '9';
  return n == 2 && text[0] == '\xC2' && (text[1] == '\xB9' || text[1] == '\xB2' || text[1] == '\xB3');
}

bool is_word(const char* base, size_t n, const char* word) {
  // Without the length test, comparing n bytes would take "co" for "con".
  return std::strlen(word) == n && same_text_ignoring_case(base, word, n);
}

}  // namespace

bool is_windows_device_name(const char* bare_name) {
  size_t n = std::strcspn(bare_name, ".:");
  while (n > 0 && bare_name[n - 1] == ' ') --n;
  for (const char* word : {"con", "prn", "aux", "nul", "conin$", "conout$"})
    if (is_word(bare_name, n, word)) return true;
  // "com1.x.mod" has n = 4 and leaves "1", a device; "com10" leaves "10", two bytes but no
  // superscript, so it is none.
  return n > 3 && (same_text_ignoring_case(bare_name, "com", 3) || same_text_ignoring_case(bare_name, "lpt", 3)) &&
         is_device_digit(bare_name + 3, n - 3);
}
