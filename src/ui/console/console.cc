#include "ui/console/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/values/cp437.h"
#include "ui/console/console_backend.h"
#include "ui/console/console_format.h"
#include "ui/console/console_platform.h"
#include "ui/console/name_text.h"
#include "ui/console/plain_stream.h"
#include "ui/ending/program_exit.h"

namespace {

console_cell cells[screen_width * screen_height];
int win_left = 1, win_top = 1, win_right = screen_width, win_bottom = screen_height;
uint8_t attribute = plain_text_attribute;
int video_mode = colour_text_mode;
int cursor_x = 1, cursor_y = 1;  // relative to the window
int held_scan = -1;              // second half of an extended key
console_backend* backend = nullptr;
bool cleanup_registered = false;
std::string said_at_end;  // for standard error once the terminal is given back

int win_width() { return win_right - win_left + 1; }
int win_height() { return win_bottom - win_top + 1; }

console_cell& cell_at(int col, int row) { return cells[(row - 1) * screen_width + (col - 1)]; }

void console_cleanup() {
  if (backend) {
    backend->present(cells, win_left + cursor_x - 1, win_top + cursor_y - 1);
    backend->shut_down();
  }
  std::fflush(stdout);
  if (!said_at_end.empty()) write_standard_error(said_at_end);
  said_at_end.clear();
}

console_backend* current() {
  if (!backend) backend = plain_stream_backend();
  if (!cleanup_registered) {
    set_program_cleanup(console_cleanup);
    cleanup_registered = true;
  }
  return backend;
}

void fill_window(uint8_t attr) {
  for (int row = win_top; row <= win_bottom; ++row)
    for (int col = win_left; col <= win_right; ++col) cell_at(col, row) = {' ', attr};
}

void scroll_window_up() {
  for (int row = win_top; row < win_bottom; ++row)
    for (int col = win_left; col <= win_right; ++col) cell_at(col, row) = cell_at(col, row + 1);
  for (int col = win_left; col <= win_right; ++col) cell_at(col, win_bottom) = {' ', attribute};
}

void next_row() {
  cursor_x = 1;
  if (++cursor_y > win_height()) {
    scroll_window_up();
    cursor_y = win_height();
  }
}

bool valid_rect(int left, int top, int right, int bottom) {
  return left >= 1 && left <= right && right <= screen_width && top >= 1 && top <= bottom && bottom <= screen_height;
}

// Writes one frame cell at a window-relative position, when inside.
void frame_cell(int x, int y, uint8_t ch) {
  if (x < 1 || x > win_width() || y < 1 || y > win_height()) return;
  cell_at(win_left + x - 1, win_top + y - 1) = {ch, attribute};
}

}  // namespace

void reset_console_model() {
  for (auto& c : cells) c = {' ', plain_text_attribute};
  win_left = win_top = 1;
  win_right = screen_width;
  win_bottom = screen_height;
  attribute = plain_text_attribute;
  video_mode = colour_text_mode;
  cursor_x = cursor_y = 1;
  held_scan = -1;
  said_at_end.clear();
}

void use_console_backend(console_backend* b) {
  backend = b;
  current();
}

const console_cell* console_cells() { return cells; }

void set_text_window(int left, int top, int right, int bottom) {
  if (!valid_rect(left, top, right, bottom)) return;
  win_left = left;
  win_top = top;
  win_right = right;
  win_bottom = bottom;
  cursor_x = cursor_y = 1;
}

void move_cursor(int x, int y) {
  if (x < 1 || x > win_width() || y < 1 || y > win_height()) return;
  cursor_x = x;
  cursor_y = y;
}

void clear_text_window() {
  fill_window(attribute);
  cursor_x = cursor_y = 1;
}

void print_at_cursor(const char* format, ...) {
  va_list args;
  va_start(args, format);
  format_for_console(format, args, [](const char* bytes, size_t n, bool from_text) {
    if (from_text)
      put_name(bytes, n);
    else if (!current()->full_screen())
      current()->write_text_run(bytes, n);
    else
      for (size_t i = 0; i < n; ++i) put_char(static_cast<uint8_t>(bytes[i]));
  });
  va_end(args);
  current()->end_of_text();
}

namespace {

// One glyph at the cursor; on the plain stream its text is gathered until
// the caller's end_of_text.
void glyph_at_cursor(console_backend* b, uint8_t ch) {
  if (!b->full_screen()) {
    b->write_glyph(ch);
    return;
  }
  cell_at(win_left + cursor_x - 1, win_top + cursor_y - 1) = {ch, attribute};
  if (++cursor_x > win_width()) next_row();
}

}  // namespace

void put_glyph(uint8_t ch) {
  glyph_at_cursor(current(), ch);
  current()->end_of_text();
}

void put_glyphs(const char* text, size_t n, size_t width) {
  console_backend* b = current();
  for (size_t i = 0; i < n; ++i) glyph_at_cursor(b, static_cast<uint8_t>(text[i]));
  for (size_t i = n; i < width; ++i) glyph_at_cursor(b, ' ');
  b->end_of_text();
}

// On the plain stream a run of printable ASCII goes out as it stands, as
// each of its characters would.
void put_name(const char* text, size_t n) {
  console_backend* b = current();
  bool plain = !b->full_screen();
  while (n > 0) {
    size_t printable = 0;
    while (plain && printable < n && text[printable] >= 32 && text[printable] <= 126) ++printable;
    if (printable > 0) {
      b->write_text_run(text, printable);
      text += printable;
      n -= printable;
      continue;
    }
    name_piece piece = next_name_piece(text, n);
    text += piece.length;
    n -= static_cast<size_t>(piece.length);
    if (!piece.is_character)
      glyph_at_cursor(b, static_cast<uint8_t>(piece.character));
    else if (current()->full_screen())
      glyph_at_cursor(b, cp437_code_of(piece.character));
    else
      current()->write_character(piece.character);
  }
  b->end_of_text();
}

void put_char(int c) {
  uint8_t ch = static_cast<uint8_t>(c);
  console_backend* b = current();
  if (ch == 0) return;
  if (!b->full_screen()) {
    b->write_text(ch);
    b->end_of_text();
    return;
  }
  switch (ch) {
    case 10: next_row(); return;
    case 13: cursor_x = 1; return;
    case 8:
      if (cursor_x > 1) --cursor_x;
      return;
    case 7: b->bell(); return;
    default: put_glyph(ch);
  }
}

void set_text_attribute(uint8_t a) { attribute = a; }

void save_screen_rect(int left, int top, int right, int bottom, uint8_t* buffer) {
  if (!valid_rect(left, top, right, bottom) || !buffer) return;
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) {
      *buffer++ = cell_at(col, row).ch;
      *buffer++ = cell_at(col, row).attr;
    }
}

void restore_screen_rect(int left, int top, int right, int bottom, const uint8_t* buffer) {
  if (!valid_rect(left, top, right, bottom) || !buffer) return;
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) {
      cell_at(col, row) = {buffer[0], buffer[1]};
      buffer += 2;
    }
}

void query_screen_state(screen_state* s) {
  s->left = static_cast<uint8_t>(win_left);
  s->top = static_cast<uint8_t>(win_top);
  s->right = static_cast<uint8_t>(win_right);
  s->bottom = static_cast<uint8_t>(win_bottom);
  s->attribute = attribute;
  s->normal_attribute = plain_text_attribute;
  s->video_mode = static_cast<uint8_t>(video_mode);
  s->height = screen_height;
  s->width = screen_width;
  s->cursor_x = static_cast<uint8_t>(cursor_x);
  s->cursor_y = static_cast<uint8_t>(cursor_y);
}

void set_video_mode(int mode) {
  if (!(mode >= 0 && mode <= 3) && mode != 7) return;
  win_left = win_top = 1;
  win_right = screen_width;
  win_bottom = screen_height;
  attribute = plain_text_attribute;
  if (mode != video_mode) {
    video_mode = mode;
    fill_window(plain_text_attribute);
  }
  cursor_x = cursor_y = 1;
}

void ring_bell() { put_char(7); }

void present_console() { current()->present(cells, win_left + cursor_x - 1, win_top + cursor_y - 1); }

void begin_question() { current()->show_question_on_terminal(true); }

void end_question() { current()->show_question_on_terminal(false); }

int read_key() {
  if (held_scan >= 0) {
    int scan = held_scan;
    held_scan = -1;
    return scan;
  }
  present_console();
  int k = current()->next_key(true);
  if (k == key_run_ended) end_program(0);
  if (k == key_input_ended || k == key_none) return key_end_of_input;
  if (k & key_extended) {
    held_scan = k & 0xFF;
    return 0;
  }
  return k & 0xFF;
}

int read_key_echo() {
  int k = read_key();
  if (k > 0) put_char(k);
  return k;
}

void wait_seconds(int n) {
  if (n <= 0) return;
  present_console();
  if (!current()->pause_seconds(n)) end_program(0);
}

void draw_double_frame(int left, int top, int right, int bottom) {
  clear_text_window();
  int inner = right - left - 3;
  frame_cell(left + 1, top + 1, 201);
  for (int i = 0; i < inner; ++i) frame_cell(left + 2 + i, top + 1, 205);
  frame_cell(right - 1, top + 1, 187);
  for (int row = top + 2; row <= bottom - 2; ++row) {
    frame_cell(left + 1, row, 186);
    frame_cell(right - 1, row, 186);
  }
  frame_cell(left + 1, bottom - 1, 200);
  for (int i = 0; i < inner; ++i) frame_cell(left + 2 + i, bottom - 1, 205);
  frame_cell(right - 1, bottom - 1, 188);
  move_cursor(right, bottom - 1);
}

bool console_is_full_screen() { return current()->full_screen(); }

void say_at_console_end(const std::string& text) {
  current();  // the console's end is registered
  said_at_end = text;
}

bool console_open_terminal() {
  if (current()->full_screen()) return true;
  console_backend* terminal = open_terminal_backend();
  if (!terminal) return false;
  std::fflush(stdout);
  use_console_backend(terminal);
  return true;
}

void restore_screen_state(const screen_state& state, int left, int top, int right, int bottom, const uint8_t* buffer) {
  set_video_mode(state.video_mode);
  restore_screen_rect(left, top, right, bottom, buffer);
  set_text_attribute(state.attribute);
  set_text_window(state.left, state.top, state.right, state.bottom);
  move_cursor(state.cursor_x, state.cursor_y);
}
