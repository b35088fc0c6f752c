#include "ui/screens/window_editor.h"

#include <cstring>

#include "core/formats/template_windows.h"
#include "core/state/program_state.h"
#include "core/state/slot_text.h"
#include "ui/console/console.h"
#include "ui/screens/screens_record.h"
#include "ui/screens/window_values.h"

namespace {

constexpr int page_length = 11;
constexpr int line_column = 8;
constexpr int first_line_row = 5;
constexpr int line_width = status_column + status_width;

// A line without a status text ends early; it is padded to the full width
// so that its row keeps nothing of the line the page showed there before.
// Its bytes show one glyph each, so the status keeps its column whatever
// bytes the value holds.
void print_line(int window, uint8_t attribute) {
  set_text_attribute(attribute);
  move_cursor(line_column, window - screens.editor_top + first_line_row);
  const char* line = screens.window_lines[window];
  put_glyphs(line, strnlen(line, window_line_size - 1), line_width);
}

void show_bar() { print_line(screens.editor_selection, selection_bar_attribute); }

void redraw_page() {
  for (int i = 0; i < page_length; ++i) print_line(screens.editor_top + i, plain_text_attribute);
  show_bar();
}

void build_lines() {
  for (int w = 0; w < window_count; ++w) {
    std::memset(screens.window_lines[w], 0, window_line_size);
    copy_to_slot(screens.window_lines[w], window_line_size, window_name(w));
  }
  for (int16_t w = 0; w < window_count; ++w) format_window_value(w);
}

// The mode title, as long as the bytes from offset 23 on are printable.
void print_title() {
  for (int k = mode_title_offset; k < mode_size; ++k) {
    uint8_t c = program.source_image[k];
    if (!title_byte_shows(c)) break;
    put_char(c);
  }
}

void draw_screen() {
  set_text_attribute(plain_text_attribute);
  set_text_window(1, 1, screen_width, screen_height);
  draw_double_frame(1, 1, screen_width, screen_height);
  set_text_window(3, 3, 78, 23);
  move_cursor(8, 3);
  print_at_cursor("Source Mode = %.*s ", name_slot - 1, program.source_name);
  move_cursor(39, 3);
  print_title();
  for (int i = 0; i < page_length; ++i) print_line(screens.editor_top + i, plain_text_attribute);
  set_text_attribute(plain_text_attribute);
  move_cursor(12, 18);
  print_at_cursor("%s", " <- = CLONE    -> = NOCLONE      <ESC> Exits to Menu ");
  move_cursor(12, 20);
  print_at_cursor("%s", "    (Pg)Up & (Pg)Down Arrow Keys Select Parameter    ");
}

// Keeps a page and selection that something else may have spoilt usable.
void settle_position() {
  if (screens.editor_selection < 0 || screens.editor_selection >= window_count) screens.editor_selection = 0;
  if (screens.editor_top != 0 && screens.editor_top != page_length && screens.editor_top != 2 * page_length)
    screens.editor_top = static_cast<int16_t>(screens.editor_selection / page_length * page_length);
  if (screens.editor_selection < screens.editor_top || screens.editor_selection >= screens.editor_top + page_length)
    screens.editor_top = static_cast<int16_t>(screens.editor_selection / page_length * page_length);
}

void mark_selection(int16_t flag, const char* status) {
  program.window_flags[screens.editor_selection] = flag;
  apply_window_to_mask(screens.editor_selection);
  std::memcpy(screens.window_lines[screens.editor_selection] + status_column, status, std::strlen(status) + 1);
  show_bar();
}

void move_selection(int step) {
  print_line(screens.editor_selection, plain_text_attribute);
  int previous = screens.editor_selection;
  int selection = previous + step;
  if (selection < 0 || selection >= window_count) selection = previous;
  screens.editor_selection = static_cast<int16_t>(selection);
  bool new_page = selection / page_length != previous / page_length;
  if (new_page) {
    screens.editor_top = static_cast<int16_t>(selection / page_length * page_length);
    redraw_page();
  } else {
    show_bar();
  }
}

void jump(int selection, int top) {
  screens.editor_selection = static_cast<int16_t>(selection);
  screens.editor_top = static_cast<int16_t>(top);
  redraw_page();
}

void step_value(value_step step) {
  adjust_window_value(screens.editor_selection, step);
  format_window_value(screens.editor_selection);
  show_bar();
}

}  // namespace

void edit_template_windows() {
  settle_position();
  build_lines();
  draw_screen();
  show_bar();
  for (;;) {
    int key = read_key();
    switch (key) {
      case key_escape:
      case key_end_of_input: return;
      case scan_left: mark_selection(1, clone_status); break;
      case scan_right: mark_selection(0, noclone_status); break;
      case scan_up: move_selection(-1); break;
      case scan_down: move_selection(1); break;
      case scan_pgup:
        if (screens.editor_selection >= page_length)
          jump(screens.editor_selection - page_length, screens.editor_top - page_length);
        break;
      case scan_pgdn:
        if (screens.editor_selection <= 2 * page_length - 1)
          jump(screens.editor_selection + page_length, screens.editor_top + page_length);
        break;
      case scan_home: jump(0, 0); break;
      case scan_end: jump(window_count - 1, 2 * page_length); break;
      case '=': step_value(value_step::up); break;
      case '-': step_value(value_step::down); break;
      case '+': step_value(value_step::up_coarse); break;
      case '_': step_value(value_step::down_coarse); break;
      case key_space: step_value(value_step::next_setting); break;
      default: break;
    }
  }
}
