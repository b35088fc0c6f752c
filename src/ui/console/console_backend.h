// The narrow seam between the console model and a platform: a back end
// shows the model's cells, delivers keys, rings the bell and waits. The
// plain streams, the full screens (a terminal's, a Windows console's) and
// the headless back end implement it.
//
// Display and keys stay one interface: each back end's two sides share
// their state (the terminal's key loop draws the screen again on a resize,
// the Windows key read hands the size events to the display, the headless
// back end's script and screen belong to one test), so a split would add a
// second object to each and the links between them, and take no code out.
#pragma once

#include <cstddef>
#include <cstdint>

struct console_cell {
  uint8_t ch;
  uint8_t attr;
};

// A key from a back end: a character code 0..255, an extended key as
// key_extended | scan code, or key_none; key_input_ended when the plain
// stream's input has ended (the screen asking decides what follows), and
// key_run_ended when the run is to end (an ending signal, Ctrl-C or the end
// of a full screen's input): the console then ends the program, which gives
// the terminal back. A back end reports and never ends the program itself.
constexpr int key_extended = 0x100;
constexpr int extended_key(int scan) { return key_extended | scan; }
constexpr int key_none = -2;
constexpr int key_input_ended = -1;
constexpr int key_run_ended = -3;

struct console_backend {
  virtual ~console_backend() = default;
  // False for the plain stream: output then goes to write_text.
  virtual bool full_screen() const = 0;
  // Plain stream output of one byte (10 line break, 13, 8, 7 as they are).
  virtual void write_text(uint8_t c) { (void)c; }
  // Plain stream output of n bytes, as write_text takes them one by one.
  virtual void write_text_run(const char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) write_text(static_cast<uint8_t>(bytes[i]));
  }
  // Plain stream output of one byte of a name: always its glyph.
  virtual void write_glyph(uint8_t c) { write_text(c); }
  // Plain stream output of one character of a name (never a control).
  virtual void write_character(char32_t c) { (void)c; }
  // The plain stream: the end of one print, whose text goes out now.
  virtual void end_of_text() {}
  // The plain stream: from true to false, what is written is shown on the
  // terminal as well when keys come from one that the output does not reach.
  virtual void show_question_on_terminal(bool shown) { (void)shown; }
  // Shows the model: 25 rows of 80 cells, cursor at absolute column, row.
  virtual void present(const console_cell* cells, int cursor_col, int cursor_row) = 0;
  // The next key; blocks when wait is true, else key_none when none waits.
  virtual int next_key(bool wait) = 0;
  virtual void bell() = 0;
  // Waits n seconds; false when the run is to end (as key_run_ended).
  virtual bool pause_seconds(int n) = 0;
  // Gives the terminal back (normal mode, cursor, main screen).
  virtual void shut_down() {}
};

// Puts a back end in place (nullptr: the plain stream). The console does not
// own it. The model keeps its cells.
void use_console_backend(console_backend* backend);

// The console model put back to its start, for a back end's tests: blank
// screen in attribute 7, normal attribute 7, video mode 3, the whole screen
// as the window, cursor at 1,1, no key held back, nothing kept for the end.
void reset_console_model();

// The model's cells, row by row (for back ends and tests).
const console_cell* console_cells();
