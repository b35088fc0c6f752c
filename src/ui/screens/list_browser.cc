#include "ui/screens/list_browser.h"

#include "ui/console/console.h"

namespace {

void scan_directory(picker_list& list, const list_scan& scan) {
  move_cursor(25, 10);
  print_at_cursor("%s", "Scanning Directory .....");
  scan_into_list(list, scan);
  list.visible_rows = list.count < rows_per_page ? list.count : rows_per_page;
  clear_text_window();
}

}  // namespace

void open_list_browser(picker_list& list, const list_scan& scan, const char* const help[3]) {
  set_text_window(1, 1, 80, 25);
  draw_double_frame(1, 1, 80, 25);
  set_text_window(3, 3, 78, 23);
  list.slot_width = scan.slot_width;
  if (list.count == 0) scan_directory(list, scan);
  list.current = 0;
  list.cursor_row = first_list_row;
  draw_page(list, 0, false);
  for (int i = 0; i < 3; ++i) {
    if (!help[i]) continue;
    move_cursor(12, 18 + i);
    print_at_cursor("%s", help[i]);
  }
  int left_out = 0;
  if (const char* note = left_out_note(list, scan, &left_out)) {
    move_cursor(12, 21);
    print_at_cursor(note, left_out);
  }
  set_text_window(3, 3, 78, 19);
}

namespace {

void draw_entry(picker_list& list, int k, int row) {
  move_cursor(entry_column, row);
  print_at_cursor("%s", list_entry(list, k));
}

}  // namespace

int page_top(const picker_list& list) { return list.current - (list.cursor_row - first_list_row); }

void draw_page(picker_list& list, int top, bool existing_only) {
  for (int r = 0; r < list.visible_rows; ++r) {
    if (existing_only && top + r >= list.count) continue;
    draw_entry(list, top + r, r + first_list_row);
  }
}

int next_list_key(picker_list& list) {
  if (list.count > 0) {
    set_text_attribute(selection_bar_attribute);
    draw_entry(list, list.current, list.cursor_row);
  }
  int code = read_key();
  return code == key_end_of_input ? key_escape : code;
}

namespace {

void go_home(picker_list& list) {
  clear_text_window();
  draw_page(list, 0, false);
  list.current = 0;
  list.cursor_row = first_list_row;
}

void go_end(picker_list& list) {
  if (list.count == 0) return;
  clear_text_window();
  int top = list.count > rows_per_page ? list.count - rows_per_page : 0;
  draw_page(list, top, false);
  list.current = static_cast<int16_t>(top + list.visible_rows - 1);
  list.cursor_row = static_cast<int16_t>(list.visible_rows + 1);
}

void go_up(picker_list& list) {
  if (list.count == 0) return;
  draw_entry(list, list.current, list.cursor_row);
  if (list.current > 0) {
    --list.current;
    --list.cursor_row;
  }
  if (list.cursor_row >= first_list_row) return;
  clear_text_window();
  if (list.current >= rows_per_page - 1) {
    list.cursor_row = static_cast<int16_t>(list.visible_rows + 1);
    draw_page(list, list.current - (rows_per_page - 1), false);
  } else {
    list.cursor_row = static_cast<int16_t>(list.current + first_list_row);
    draw_page(list, 0, false);
  }
}

void go_down(picker_list& list) {
  if (list.count == 0) return;
  draw_entry(list, list.current, list.cursor_row);
  if (list.current < list.count - 1) {
    ++list.current;
    ++list.cursor_row;
  }
  if (list.cursor_row <= last_list_row) return;
  clear_text_window();
  list.cursor_row = first_list_row;
  draw_page(list, list.current, true);
}

void page_up(picker_list& list) {
  if (list.current - rows_per_page <= rows_per_page - 1) return;
  list.current = static_cast<int16_t>(list.current - rows_per_page);
  clear_text_window();
  draw_page(list, page_top(list), false);
}

void page_down(picker_list& list) {
  if (list.current + rows_per_page >= list.count) return;
  list.current = static_cast<int16_t>(list.current + rows_per_page);
  clear_text_window();
  draw_page(list, page_top(list), true);
}

}  // namespace

bool browse_list(picker_list& list, int code) {
  void (*action)(picker_list&) = nullptr;
  switch (code) {
    case scan_home: action = go_home; break;
    case scan_end: action = go_end; break;
    case scan_up: action = go_up; break;
    case scan_down: action = go_down; break;
    case scan_pgup: action = page_up; break;
    case scan_pgdn: action = page_down; break;
    default: return false;
  }
  set_text_attribute(plain_text_attribute);
  action(list);
  return true;
}
