#include "ui/list_browser.h"

#include <cstdlib>
#include <cstring>

#include "core/directory_search.h"
#include "core/program_state.h"
#include "ui/console.h"

list_allocate_fn list_allocate = std::malloc;

constexpr int entry_width = 48;  // a titled entry: mark or name field, title
static_assert(entry_width < titled_slot_width);
constexpr int title_position = 18;
constexpr int16_t most_entries = INT16_MAX - 1;

bool listable_name(const char* name) {
  size_t n = strnlen(name, longest_listed_name + 1);
  if (n == 0 || n > longest_listed_name) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 33 || c > 126) return false;
  }
  return true;
}

char* list_entry(picker_list& list, int k) {
  return list.entries + static_cast<size_t>(k) * list.slot_width;
}

static int16_t count_files(const list_scan& scan) {
  int16_t count = 0;
  for (bool found = find_first_file(scan.pattern); found; found = find_next_file()) {
    if (!listable_name(found_file.name)) continue;
    bool counts = scan.counts ? scan.counts() : found_file.size == scan.listed_size;
    if (counts && count < most_entries) ++count;
  }
  return count;
}

static void allocate_entries(picker_list& list) {
  std::free(list.entries);
  list.entries = nullptr;
  for (;;) {
    size_t bytes = static_cast<size_t>(list.count + 1) * list.slot_width;
    list.entries = static_cast<char*>(list_allocate(bytes));
    if (list.entries) {
      std::memset(list.entries, 0, bytes);
      return;
    }
    if (list.count == 0) return;
    --list.count;
  }
}

static bool list_found_file(const list_scan& scan, char* slot) {
  if (found_file.size != scan.listed_size) return false;
  file_ref file = open_for_update(found_file.path);
  if (file < 0) return false;
  bool listed = file_length(file) == static_cast<long>(scan.listed_size) && scan.build_entry(file, slot);
  close_file(file);
  return listed;
}

// Second pass: fills the slots in search order; count becomes the number
// of files actually listed.
static void fill_entries(picker_list& list, const list_scan& scan) {
  int16_t filled = 0;
  for (bool found = find_first_file(scan.pattern); found && filled < list.count; found = find_next_file()) {
    if (!listable_name(found_file.name)) continue;
    if (list_found_file(scan, list_entry(list, filled))) ++filled;
  }
  list.count = filled;
}

static void scan_directory(picker_list& list, const list_scan& scan) {
  move_cursor(25, 10);
  print_at_cursor("%s", "Scanning Directory .....");
  list.count = count_files(scan);
  allocate_entries(list);
  if (list.entries) fill_entries(list, scan);
  list.visible_rows = list.count < rows_per_page ? list.count : rows_per_page;
  clear_text_window();
}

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
  set_text_window(3, 3, 78, 19);
}

static void draw_entry(picker_list& list, int k, int row) {
  move_cursor(entry_column, row);
  print_at_cursor("%s", list_entry(list, k));
}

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
  while (!key_waiting()) {
  }
  int code = read_key();
  return code == key_end_of_input ? key_escape : code;
}

static void go_home(picker_list& list) {
  clear_text_window();
  draw_page(list, 0, false);
  list.current = 0;
  list.cursor_row = first_list_row;
}

static void go_end(picker_list& list) {
  if (list.count == 0) return;
  clear_text_window();
  int top = list.count > rows_per_page ? list.count - rows_per_page : 0;
  draw_page(list, top, false);
  list.current = static_cast<int16_t>(top + list.visible_rows - 1);
  list.cursor_row = static_cast<int16_t>(list.visible_rows + 1);
}

static void go_up(picker_list& list) {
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

static void go_down(picker_list& list) {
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

static void page_up(picker_list& list) {
  if (list.current - rows_per_page <= rows_per_page - 1) return;
  list.current = static_cast<int16_t>(list.current - rows_per_page);
  clear_text_window();
  draw_page(list, page_top(list), false);
}

static void page_down(picker_list& list) {
  if (list.current + rows_per_page >= list.count) return;
  list.current = static_cast<int16_t>(list.current + rows_per_page);
  clear_text_window();
  draw_page(list, page_top(list), true);
}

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

bool build_titled_entry(file_ref file, char* slot, int name_position) {
  char entry[titled_slot_width];
  std::memset(entry, ' ', sizeof entry);
  std::memcpy(entry + name_position, found_file.name, std::strlen(found_file.name) + 1);
  if (read_at(file, mode_title_offset, entry + title_position, mode_title_length) != mode_title_length) return false;
  for (char& c : entry) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 32 || b > 127) c = ' ';
  }
  entry[entry_width] = '\0';
  std::memcpy(slot, entry, entry_width + 1);
  return true;
}

void entry_file_name(const char* field, char* out) {
  int n = 0;
  while (n < longest_listed_name && field[n] != ' ' && field[n] != '\0') {
    out[n] = field[n];
    ++n;
  }
  out[n] = '\0';
}

void forget_list(picker_list& list) {
  std::free(list.entries);
  list = picker_list{};
}
