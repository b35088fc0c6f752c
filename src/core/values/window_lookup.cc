#include "core/values/window_lookup.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/formats/template_windows.h"
#include "core/state/ascii_case.h"
#include "core/state/blank_trim.h"

namespace {

bool starts_with_ignoring_case(const std::string& name, std::string_view start) {
  return start.size() <= name.size() && same_text_ignoring_case(name.data(), start.data(), start.size());
}

// "A, B and C" (last " and "), or "A, B or C".
std::string listed(const std::vector<int>& windows, const char* last = " and ") {
  std::string text;
  for (size_t i = 0; i < windows.size(); ++i) {
    if (i > 0) text += i + 1 == windows.size() ? last : ", ";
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

// How many letters must be put in, taken out or changed to turn one text
// into the other, case ignored.
size_t edit_distance(std::string_view a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      bool same = ascii_lower(a[i - 1]) == ascii_lower(b[j - 1]);
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// How near text is to a window's name: to the whole name or to its nearest
// word ("radios" is near COM Radio Frequency).
size_t distance_to_name(std::string_view text, const std::string& name) {
  size_t nearest = edit_distance(text, name);
  for (size_t start = 0; start < name.size();) {
    size_t end = std::min(name.find(' ', start), name.size());
    nearest = std::min(nearest, edit_distance(text, name.substr(start, end - start)));
    start = end + 1;
  }
  return nearest;
}

// The three windows whose names are nearest to text.
std::vector<int> nearest_windows(std::string_view text) {
  std::vector<std::pair<size_t, int>> distances;
  for (int w = 0; w < window_count; ++w) distances.emplace_back(distance_to_name(text, bare_window_name(w)), w);
  std::stable_sort(distances.begin(), distances.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> nearest;
  for (size_t i = 0; i < 3; ++i) nearest.push_back(distances[i].second);
  return nearest;
}

}  // namespace

std::string bare_window_name(int window) {
  std::string name = window_name(window);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

int find_window(std::string_view text, std::string& why) {
  std::string_view name = without_blanks(text);
  int number = window_number(name);
  if (number >= 0) return number;
  std::vector<int> starting;
  for (int w = 0; w < window_count && !name.empty(); ++w) {
    std::string whole = bare_window_name(w);
    if (whole.size() == name.size() && starts_with_ignoring_case(whole, name)) return w;
    if (starts_with_ignoring_case(whole, name)) starting.push_back(w);
  }
  if (starting.size() == 1) return starting[0];
  bool digits = !name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos;
  if (starting.empty())
    why = "no template window is named so" +
          (digits ? std::string() : "; the nearest names are " + listed(nearest_windows(name), " or ")) +
          " (the names are those of korvalen --show, the numbers 0 to 32)";
  else
    why = "it could be " + listed(starting) + "; give more of the name";
  return -1;
}
