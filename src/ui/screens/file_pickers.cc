// Menu items 2 and 5: single-choice pickers for the template and the source
// mode. SPACE takes the highlighted file's name and loads the file at once;
// ESC leaves everything as it was. Legacy templates met while scanning are
// upgraded on disk; the template in memory changes only when one is accepted.
#include <cstring>

#include "core/formats/file_kind.h"
#include "core/formats/mode_files.h"
#include "core/search/directory_search.h"
#include "core/state/program_state.h"
#include "core/state/slot_text.h"
#include "ui/console/console.h"
#include "ui/screens/pickers.h"
#include "ui/screens/screens_record.h"

namespace {

// The word under a message that waits for a key, where the picker's key
// help stands once it lists (the first help row); the cursor stays after
// the message.
void show_key_hint() {
  screen_state at;
  query_screen_state(&at);
  move_cursor(12, 18);
  print_at_cursor("%s", "               Press Any Key to Go On                ");
  move_cursor(at.cursor_x, at.cursor_y);
}

// The picker's list and key help give way to a message about the file it
// accepted; the message then waits for a key under its hint.
void clear_for_accepted_file_message() {
  set_text_window(3, 3, 78, 23);
  clear_text_window();
}

// A legacy template is upgraded as it is met. One that cannot be upgraded
// is not listed; its message stands until a key, and the menu, with every
// unsaved change, goes on. The name is copied out first, as the upgrade is
// free to search on its own.
bool counts_template_file() {
  file_kind kind = kind_of_size(found_file.size);
  if (kind != file_kind::legacy_template) return kind == file_kind::template_file;
  char path[found_path_slot];
  copy_to_slot(path, found_file.path);
  if (upgrade_legacy_template_on_disk(path)) return true;
  print_at_cursor("\nUnable to read template file (%s). ", path);
  show_key_hint();
  read_key();
  return false;
}

bool build_template_entry(file_ref, char* text) { return copy_to_slot(text, name_slot, found_file.name); }

bool build_source_entry(file_ref file, char* text) { return build_titled_entry(file, text, 0); }

const list_scan template_scan = {.pattern = "*.mct",
                                 .slot_width = template_slot_width,
                                 .name_cells = template_name_cells,
                                 .wildcards_unlisted = false,
                                 .counts = counts_template_file,
                                 .listed_size = template_size,
                                 .upgraded_size = legacy_template_size,
                                 .build_entry = build_template_entry,
                                 .unlisted_note = "  Template Files Not Listed, Names Too Long: %d",
                                 .crowded_note = "  Template Files Not Listed: %d"};
const list_scan source_scan = {.pattern = "*.mod",
                               .slot_width = titled_slot_width,
                               .name_cells = source_name_cells,
                               .wildcards_unlisted = false,
                               .counts = nullptr,
                               .listed_size = mode_size,
                               .upgraded_size = 0,
                               .build_entry = build_source_entry,
                               .unlisted_note = "  Mode Files Not Listed, Names Too Long: %d",
                               .crowded_note = "  Mode Files Not Listed: %d"};

const char* const template_help[3] = {
    "  (Pg)Up & (Pg)Down Arrow Keys Select Template File  ",
    nullptr,
    "  [SPACE] Accepts Template File <ESC> Exits to Menu  ",
};
const char* const source_help[3] = {
    "   (Pg)Up & (Pg)Down Arrow Keys Select Source Mode   ",
    nullptr,
    "  [SPACE] Accepts Source Mode   <ESC> Exits to Menu  ",
};

// Opens the picker and runs its key loop; true when SPACE accepted an
// entry, whose file name then stands in chosen (a name slot of the state).
bool choose_file(picker_list& list, const list_scan& scan, const char* const help[3], char* chosen) {
  open_list_browser(list, scan, help);
  for (;;) {
    int code = next_list_key(list);
    if (browse_list(list, code)) continue;
    if (code == key_escape) return false;
    if (code == key_space && list.count > 0)
      return copy_to_slot(chosen, name_slot, listed_file_name(list, list.current));
  }
}

}  // namespace

void pick_template_file() {
  if (!choose_file(screens.template_list, template_scan, template_help, program.template_name)) return;
  if (load_template(program.template_name)) return;
  set_text_attribute(plain_text_attribute);
  clear_for_accepted_file_message();
  print_at_cursor("\n     Unable to read mode template file %s", program.template_name);
  show_key_hint();
  read_key_echo();
}

void pick_source_mode() {
  if (!choose_file(screens.source_list, source_scan, source_help, program.source_name)) return;
  if (load_source_mode(program.source_name)) return;
  clear_for_accepted_file_message();
  print_at_cursor("\nUnable to read mode source file %s", program.source_name);
  // The menu redraws at once on return: without the key the message would
  // never be seen, and item 5 would name a source that was not loaded.
  show_key_hint();
  read_key_echo();
}
