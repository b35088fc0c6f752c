/*
 * Compares two mode images and lists where they differ: first the windows in ascending number,
 * then the title, then the bytes that belong to neither. Windows and title take the same path, a
 * byte comparison followed by a change_of that puts both sides into words. Both images must hold
 * mode_size bytes; equal images give an empty list.
 */
#include "core/values/image_changes.h"

#include "core/formats/template_windows.h"
#include "core/state/program_state.h"
#include "core/values/shown_values.h"
#include "core/values/window_lookup.h"

namespace {

bool differ(const uint8_t* before, const uint8_t* after, const std::vector<int>& offsets) {
  for (int k : offsets)
    if (before[k] != after[k]) return true;
  return false;
}

// Called only after differ has found a difference, so old_hex and new_hex are never the same text.
image_change change_of(int window, std::string label, std::string old_text, std::string new_text, const uint8_t* before,
                       const uint8_t* after, const std::vector<int>& offsets) {
  image_change change{window,
                      std::move(label),
                      std::move(old_text),
                      std::move(new_text),
                      hex_bytes(before, offsets),
                      hex_bytes(after, offsets)};
  // Without this, a change in bytes that the text does not show would be listed with two equal
  // texts, as if nothing had changed.
  if (change.old_text == change.new_text) {
    change.old_text = change.old_hex;
    change.new_text = change.new_hex;
  }
  return change;
}

}  // namespace

std::vector<image_change> image_changes(const uint8_t* before, const uint8_t* after) {
  std::vector<image_change> changes;
  for (int w = 0; w < window_count; ++w) {
    std::vector<int> offsets = window_offsets(w);
    if (differ(before, after, offsets))
      changes.push_back(
          change_of(w, bare_window_name(w), shown_value(w, before), shown_value(w, after), before, after, offsets));
  }
  std::vector<int> title = title_offsets();
  if (differ(before, after, title))
    changes.push_back(
        change_of(title_change, "Mode title", shown_title(before), shown_title(after), before, after, title));
  // Collects what the two steps above cannot report, so that no differing byte is left out of the
  // list.
  std::vector<int> outside;
  for (int k = 0; k < mode_size; ++k) {
    bool in_title = k >= mode_title_offset && k < mode_title_offset + mode_title_length;
    if (window_of_offset(k) < 0 && !in_title && before[k] != after[k]) outside.push_back(k);
  }
  // All these offsets share one entry; old_text names them as ranges, new_text stays empty, and
  // the hexadecimal texts hold the bytes in the same order.
  if (!outside.empty())
    changes.push_back({outside_change, "Outside every window", "offsets " + offset_ranges(outside), "",
                       hex_bytes(before, outside), hex_bytes(after, outside)});
  return changes;
}
