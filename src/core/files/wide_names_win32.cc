/*
 * Converts text between UTF-8 and UTF-16, in each direction with one call that measures and a
 * second that fills a string of that size. A failed conversion comes back as an empty string,
 * which callers test for.
 */
#include "core/files/wide_names_win32.h"

#include <windows.h>

#include <cstring>

#include "core/files/file_platform.h"
#include "core/state/ascii_case.h"

std::wstring utf16_of(const char* text, size_t n, bool strict) {
  DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
  // A length n of 0 makes this call fail, so empty text also ends in the empty result.
  int length = MultiByteToWideChar(CP_UTF8, flags, text, static_cast<int>(n), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, flags, text, static_cast<int>(n), wide.data(), length);
  return wide;
}

std::wstring wide_name(const char* name) {
  if (names_a_device(name)) return {};
  return utf16_of(name, std::strlen(name), true);
}

std::string narrow_name(const wchar_t* name) {
  // The length -1 counts the closing zero too: "abc" gives n = 4, and the resize below leaves 3.
  int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, name, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string narrow(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, name, -1, narrow.data(), n, nullptr, nullptr);
  narrow.resize(static_cast<size_t>(n - 1));
  return narrow;
}

bool same_name_by_program_rule(const char* typed, const std::string& on_disk) {
  return std::strlen(typed) == on_disk.size() && same_text_ignoring_case(typed, on_disk.c_str(), on_disk.size());
}
