// The one line layout the commands that look at files share: a label in
// the name column of the editor's lines, then its text; and a change list
// in that layout, as --diff, --dry-run and --set print it.
#pragma once

#include <cstdint>
#include <string>

// One line: indent, the label padded to the name column of the editor's
// lines, the text; the text's bytes are shown one glyph each, whatever
// they form.
void print_labelled(const char* indent, const char* label, const std::string& text);

// Prints the changes from before to after, a line each after indent; false,
// and nothing printed, when the images are the same.
bool print_image_changes(const uint8_t* before, const uint8_t* after, const char* indent);
