#include "cli/image_changes.h"

#include <string>
#include <vector>

#include "cli/shown_values.h"
#include "core/program_state.h"
#include "core/template_windows.h"

namespace {

// The width an old value is padded to, the value columns of the editor.
constexpr int old_value_width = 12;

bool differ(const uint8_t* before, const uint8_t* after, const std::vector<int>& offsets) {
  for (int k : offsets)
    if (before[k] != after[k]) return true;
  return false;
}

// "old -> new"; when the texts cannot tell the two apart (the bytes that
// differ are ones the text does not show), the bytes themselves.
void print_change(const char* indent, const char* label, std::string old_text, std::string new_text,
                  const uint8_t* before, const uint8_t* after, const std::vector<int>& offsets) {
  if (old_text == new_text) {
    old_text = hex_bytes(before, offsets);
    new_text = hex_bytes(after, offsets);
  }
  if (old_text.size() < old_value_width) old_text.resize(old_value_width, ' ');
  print_labelled(indent, label, old_text + " -> " + new_text);
}

}  // namespace

bool print_image_changes(const uint8_t* before, const uint8_t* after, const char* indent) {
  bool any = false;
  for (int w = 0; w < window_count; ++w) {
    std::vector<int> offsets = window_offsets(w);
    if (!differ(before, after, offsets)) continue;
    print_change(indent, window_name(w), shown_value(w, before), shown_value(w, after), before, after,
                 offsets);
    any = true;
  }
  std::vector<int> title = title_offsets();
  if (differ(before, after, title)) {
    print_change(indent, "Mode title", shown_title(before), shown_title(after), before, after, title);
    any = true;
  }
  std::vector<int> outside;
  for (int k = 0; k < mode_size; ++k) {
    bool in_title = k >= mode_title_offset && k < mode_title_offset + mode_title_length;
    if (window_of_offset(k) < 0 && !in_title && before[k] != after[k]) outside.push_back(k);
  }
  if (!outside.empty()) {
    print_labelled(indent, "Outside every window", "offsets " + offset_ranges(outside));
    any = true;
  }
  return any;
}
