#include "ui/console.h"
#include "ui/console_backend.h"
// STUB
#include <cstdarg>
#include <cstdio>
void set_text_window(int, int, int, int) {}
void move_cursor(int, int) {}
void clear_text_window() {}
void print_at_cursor(const char* format, ...) { va_list a; va_start(a, format); vprintf(format, a); va_end(a); }
void put_char(int c) { putchar(c); }
void set_text_attribute(uint8_t) {}
void save_screen_rect(int, int, int, int, uint8_t*) {}
void restore_screen_rect(int, int, int, int, const uint8_t*) {}
void query_screen_state(screen_state*) {}
void set_video_mode(int) {}
int read_key() { return getchar(); }
int read_key_echo() { return read_key(); }
bool key_waiting() { return true; }
void wait_seconds(int) {}
void draw_double_frame(int, int, int, int) {}
bool console_is_full_screen() { return false; }
bool console_open_terminal() { return false; }
void use_console_backend(console_backend*) {}
const console_cell* console_cells() { return nullptr; }
