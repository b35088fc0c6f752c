// The screens' state that lives for the whole run, beside the program
// record: the editor's page, selection and lines, the three pickers' lists
// and the target picker's all-marked flag. Empty at program start.
#pragma once

#include <cstdint>

#include "core/formats/template_windows.h"
#include "ui/screens/list_scan.h"
#include "ui/screens/window_values.h"

struct screens_record {
  int16_t editor_top;        // the first window on the editor's page
  int16_t editor_selection;  // the window under the bar
  // One display line per template window (name, value text, status text).
  char window_lines[window_count][window_line_size];
  picker_list target_list;    // menu item 7
  picker_list template_list;  // menu item 2
  picker_list source_list;    // menu item 5
  int16_t all_marked;         // A marked every target: they become "*.mod"
};

inline screens_record screens;

// Gives the lists' blocks back and empties the record, as at program start.
inline void reset_screens_record() {
  forget_list(screens.target_list);
  forget_list(screens.template_list);
  forget_list(screens.source_list);
  screens = screens_record{};
}
