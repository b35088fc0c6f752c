// The console: one 80x25 screen of code page 437 cells with an active text
// window, the current attribute (set_video_mode returns to the plain text
// attribute), a video mode and a cursor, and the operations every screen is
// drawn with. Positions are 1-based; the cursor
// and move_cursor are relative to the active window, the rectangles of
// save_screen_rect / restore_screen_rect are absolute.
//
// Until a full-screen back end is in use the console is a plain stream:
// output goes to standard output as text, keys come from standard input.
#pragma once

#include <string>

#include <cstddef>
#include <cstdint>

// Lets the compiler check print_at_cursor's arguments against its format.
#if defined(__GNUC__) || defined(__clang__)
#define KORVALEN_PRINTF_FORMAT(format_index, first_argument) \
  __attribute__((format(printf, format_index, first_argument)))
#else
#define KORVALEN_PRINTF_FORMAT(format_index, first_argument)
#endif

constexpr int screen_width = 80;
constexpr int screen_height = 25;

// Light grey on black, the screens' text; black on light grey, the
// selection bar.
constexpr uint8_t plain_text_attribute = 7;
constexpr uint8_t selection_bar_attribute = 0x70;

// Key codes the screens use; an extended key reads as 0, then its scan code.
enum : int {
  key_backspace = 8,
  key_enter = 13,
  key_escape = 27,
  key_space = 32,
  scan_home = 71,
  scan_up = 72,
  scan_pgup = 73,
  scan_left = 75,
  scan_right = 77,
  scan_end = 79,
  scan_down = 80,
  scan_pgdn = 81,
  scan_insert = 82,
  scan_delete = 83,
  scan_f1 = 59,  // F1..F10 are 59..68
};

// read_key's answer when standard input has ended in a plain-stream run.
constexpr int key_end_of_input = -1;

// What query_screen_state tells of the console, in the eleven bytes of the
// console's record: a screen saves it to give the console back when it ends.
// The normal attribute (the one set_video_mode returns to), the height and
// the width never change here (7, 25 and 80); they stay so that the record
// keeps its layout.
struct screen_state {
  uint8_t left, top, right, bottom;
  uint8_t attribute, normal_attribute;
  uint8_t video_mode;
  uint8_t height, width;
  uint8_t cursor_x, cursor_y;  // relative to the window
};

void set_text_window(int left, int top, int right, int bottom);
void move_cursor(int x, int y);
void clear_text_window();
// The format's own line breaks, carriage returns, backspaces and bells act
// as controls; the text a %s conversion brings in (a file name, a title) is
// written as put_name writes it, so no byte of it can move the cursor or
// reach the terminal as a control.
void print_at_cursor(const char* format, ...) KORVALEN_PRINTF_FORMAT(1, 2);
void put_char(int c);
// One byte written as its glyph at the cursor, never acted on as a control
// (a name's bytes, whatever they hold).
void put_glyph(uint8_t c);
// The n bytes at text, each as its own glyph, whatever they form (a
// value's bytes: one cell each, so the columns after them hold), then
// blanks up to width cells.
void put_glyphs(const char* text, size_t n, size_t width = 0);
// The n bytes of a name at the cursor, as %s shows them: each character of
// valid UTF-8 as itself (on the full screen its code page 437 code, or "?"
// where code page 437 has none), every other byte as its glyph.
void put_name(const char* text, size_t n);
void set_text_attribute(uint8_t attribute);
void save_screen_rect(int left, int top, int right, int bottom, uint8_t* buffer);
void restore_screen_rect(int left, int top, int right, int bottom, const uint8_t* buffer);
void query_screen_state(screen_state* state);
// The video modes the screens use: 80x25 text in shades of grey (the menu
// and its dialogs) and 80x25 colour text (the mode the console starts in).
// set_video_mode takes 0 to 3 and 7.
constexpr int grey_text_mode = 2;
constexpr int colour_text_mode = 3;
void set_video_mode(int mode);

// The bytes save_screen_rect needs for the whole screen (a character and an
// attribute a cell).
constexpr int whole_screen_bytes = screen_width * screen_height * 2;

// How a screen hands back what it covered: the saved video mode, the saved
// rectangle's cells, then the attribute, window and cursor of state.
void restore_screen_state(const screen_state& state, int left, int top, int right, int bottom, const uint8_t* buffer);
// The bell that tells the user an action was refused (a save that failed,
// a mark too many).
void ring_bell();

// Shows the console as it stands: the full screen presented to the
// terminal, the plain stream's text flushed to standard output.
void present_console();
// A question on the plain stream, from its text to the echo of the key
// that answers it, or a message the answer brings: when keys come from a
// terminal and standard output goes elsewhere (a file, a pipe), what is
// written meanwhile is shown on standard error too, so the user sees what
// awaits a key and what came of it; the end finishes that line.
void begin_question();
void end_question();
// The next key, waited for inside the back end; an extended key reads as 0,
// then its scan code.
int read_key();
int read_key_echo();
void wait_seconds(int n);
void draw_double_frame(int left, int top, int right, int bottom);

// True while a full-screen back end (terminal or headless) is in use.
bool console_is_full_screen();

// Text for standard error at the program's end, written once the console
// has given the terminal back; a later text takes the place of an earlier.
void say_at_console_end(const std::string& text);

// Switches to the terminal back end when standard input and output are both
// terminals; false (plain stream kept) otherwise.
bool console_open_terminal();
