#include "cli/window_lookup.h"

#include <vector>

#include "core/ascii_case.h"
#include "core/template_windows.h"

namespace {

std::string_view trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool starts_with_ignoring_case(const std::string& name, std::string_view start) {
  return start.size() <= name.size() && same_text_ignoring_case(name.data(), start.data(), start.size());
}

// "A, B and C".
std::string listed(const std::vector<int>& windows) {
  std::string text;
  for (size_t i = 0; i < windows.size(); ++i) {
    if (i > 0) text += i + 1 == windows.size() ? " and " : ", ";
    text += bare_window_name(windows[i]);
  }
  return text;
}

// The number 0 to 32 that text spells in decimal digits, else -1.
int window_number(std::string_view text) {
  if (text.empty() || text.size() > 3) return -1;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n < window_count ? n : -1;
}

}  // namespace

std::string bare_window_name(int window) {
  std::string name = window_name(window);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

int find_window(std::string_view text, std::string& why) {
  std::string_view name = trimmed(text);
  int number = window_number(name);
  if (number >= 0) return number;
  std::vector<int> starting;
  for (int w = 0; w < window_count && !name.empty(); ++w) {
    std::string whole = bare_window_name(w);
    if (whole.size() == name.size() && starts_with_ignoring_case(whole, name)) return w;
    if (starts_with_ignoring_case(whole, name)) starting.push_back(w);
  }
  if (starting.size() == 1) return starting[0];
  if (starting.empty())
    why = "no template window is named so (the names are those of korvalen --show, the numbers 0 to 32)";
  else
    why = "it could be " + listed(starting) + "; give more of the name";
  return -1;
}
