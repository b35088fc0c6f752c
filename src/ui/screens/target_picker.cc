// Menu item 7: the mode files of the directory with their titles, any
// number of them marked; leaving replaces the target list with the marked
// names, or with "*.mod" after the user marked them all with A.
#include <cstring>

#include "core/formats/mode_files.h"
#include "core/search/directory_search.h"
#include "core/state/program_state.h"
#include "core/state/slot_text.h"
#include "ui/console/console.h"
#include "ui/screens/pickers.h"
#include "ui/screens/screens_record.h"

namespace {

constexpr char mark_chosen = 16;
constexpr int target_name_position = 2;

bool build_target_entry(file_ref file, char* text) { return build_titled_entry(file, text, target_name_position); }

const list_scan target_scan = {.pattern = "*.mod",
                               .slot_width = titled_slot_width,
                               .name_cells = target_name_cells,
                               .wildcards_unlisted = true,
                               .counts = nullptr,
                               .listed_size = mode_size,
                               .upgraded_size = 0,
                               .build_entry = build_target_entry,
                               .unlisted_note = "  Mode Files Not Listed for Their Names: %d  [A] Sets Them Too",
                               .crowded_note = "  Mode Files Not Listed: %d  [A] Sets Them Too"};

const char* const target_help[3] = {
    "   (Pg)Up & (Pg)Down Arrow Keys Select Target Mode   ",
    "  [C] or [c] Clears All         [A] or [a] Sets All  ",
    "  [SPACE] Toggles Target Mode   <ESC> Exits to Menu  ",
};

bool is_marked(int k) { return list_entry(screens.target_list, k)[0] == mark_chosen; }

int marked_entries() {
  int marked = 0;
  for (int k = 0; k < screens.target_list.count; ++k) marked += is_marked(k);
  return marked;
}

// The marks never promise more targets than the list holds: a 51st mark
// is refused with the bell, and so is unmarking one of more than 51 entries
// after A, which would leave more marks than targets.
void toggle_current_mark() {
  if (screens.target_list.count == 0) return;
  char* entry = list_entry(screens.target_list, screens.target_list.current);
  if (entry[0] == mark_chosen) {
    if (screens.all_marked && marked_entries() - 1 > max_targets) return ring_bell();
    entry[0] = ' ';
    screens.all_marked = 0;
  } else {
    if (marked_entries() >= max_targets) return ring_bell();
    entry[0] = mark_chosen;
  }
}

void mark_every_entry(char mark) {
  for (int k = 0; k < screens.target_list.count; ++k) list_entry(screens.target_list, k)[0] = mark;
  set_text_attribute(plain_text_attribute);
  draw_page(screens.target_list, page_top(screens.target_list), true);
}

// The marked entries in list order; there are at most max_targets of them
// unless A marked them all.
void rebuild_target_list() {
  program.target_count = 0;
  copy_to_slot(program.targets[0], "NONE");
  if (screens.all_marked) {
    copy_to_slot(program.targets[0], "*.mod");
    program.target_count = 1;
    return;
  }
  for (int k = 0; k < screens.target_list.count && program.target_count < max_targets; ++k) {
    if (!is_marked(k)) continue;
    copy_to_slot(program.targets[program.target_count], listed_file_name(screens.target_list, k));
    ++program.target_count;
  }
}

}  // namespace

void pick_target_modes() {
  static uint8_t saved_screen[whole_screen_bytes];
  save_screen_rect(1, 1, screen_width, screen_height, saved_screen);
  open_list_browser(screens.target_list, target_scan, target_help);
  for (;;) {
    int code = next_list_key(screens.target_list);
    if (browse_list(screens.target_list, code)) continue;
    if (code == key_escape) break;
    if (code == key_space) toggle_current_mark();
    if (code == 'A' || code == 'a') {
      mark_every_entry(mark_chosen);
      screens.all_marked = 1;
    }
    if (code == 'C' || code == 'c') {
      mark_every_entry(' ');
      screens.all_marked = 0;
    }
  }
  rebuild_target_list();
  restore_screen_rect(1, 1, screen_width, screen_height, saved_screen);
  set_text_attribute(plain_text_attribute);
}
