/*
 * Turns the calling thread's last Windows error into UTF-8 words, or into its number when no
 * usable words come back.
 */
#include "core/files/system_words_win32.h"

#include <windows.h>

#include "core/files/wide_names_win32.h"

std::string last_error_words() {
  // Taken before any other system call, which could overwrite the thread's last error.
  DWORD code = GetLastError();
  wchar_t text[256];
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                           sizeof text / sizeof text[0], nullptr);
  while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L'.')) text[--n] = L'\0';
  std::string words = n ? narrow_name(text) : std::string();
  return words.empty() ? "system error " + std::to_string(code) : words;
}
