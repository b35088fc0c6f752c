// A typed text without the blanks and tabs around it, as every reader of a
// setting, a window's name or a table's cell takes it.
#pragma once

#include <string_view>

inline std::string_view without_blanks(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
