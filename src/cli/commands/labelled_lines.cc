/*
 * Lays out a label and its text on one line, and prints the differences between two images in that
 * layout. print_image_changes returns whether there were any, which callers can turn into an exit
 * status.
 */
#include "cli/commands/labelled_lines.h"

#include <vector>

#include "core/values/image_changes.h"
#include "ui/console/console.h"
#include "ui/screens/window_values.h"

namespace {

// The width an old value is padded to, the value columns of the editor.
constexpr int old_value_width = 12;

}  // namespace

void print_labelled(const char* indent, const char* label, const std::string& text) {
  // value_column is both width and precision, so a longer label is cut and the text still starts
  // in its column.
  print_at_cursor("%s%-*.*s", indent, value_column, value_column, label);
  put_glyphs(text.data(), text.size());
  print_at_cursor("\n");
}

bool print_image_changes(const uint8_t* before, const uint8_t* after, const char* indent) {
  std::vector<image_change> changes = image_changes(before, after);
  for (image_change& change : changes) {
    if (change.window == outside_change) {
      print_labelled(indent, change.label.c_str(), change.old_text);
      continue;
    }
    // Pads short old values so the arrows line up: "127.85" gets six blanks, while a value of 12
    // or more stays whole.
    if (change.old_text.size() < old_value_width) change.old_text.resize(old_value_width, ' ');
    print_labelled(indent, change.label.c_str(), change.old_text + " -> " + change.new_text);
  }
  return !changes.empty();
}
