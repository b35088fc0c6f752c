// A full-screen test program for the terminal tests: frames the screen and
// shows every code read_key returns, so that a test can see how keys are
// decoded. 'q' ends it; the bar on row 12 moves with Up and Down so that a
// test can measure what one bar move sends; 'w' asks the terminal back end
// whether a key waits, without waiting, and shows its answer.
#include <cstdio>

#include "ui/console/console.h"
#include "ui/console/console_platform.h"
#include "ui/ending/program_exit.h"

namespace {

int bar_row = 12;
console_backend* terminal = nullptr;
int looked_key = key_none;  // a key that key_waiting took from the back end

void draw_bar(int row, uint8_t attribute) {
  set_text_attribute(attribute);
  move_cursor(10, row);
  print_at_cursor("%-40s", " selection bar");
  set_text_attribute(7);
}

// True when a key waits; it only looks, and keeps the key it finds for the
// loop to take next.
bool key_waiting() {
  present_console();
  looked_key = terminal->next_key(false);
  if (looked_key == key_run_ended) end_program(0);
  return looked_key != key_none;
}

// The next key as read_key gives it, split into the extended flag and the
// code; the key key_waiting kept comes first.
int take_key(bool& extended) {
  if (looked_key != key_none) {
    int k = looked_key;
    looked_key = key_none;
    extended = (k & key_extended) != 0;
    return k & 0xFF;
  }
  int k = read_key();
  extended = k == 0;
  return extended ? read_key() : k;
}

}  // namespace

int main() {
  terminal = open_terminal_backend();
  if (!terminal) {
    std::printf("%s\n", "key_echo needs a terminal");
    return 1;
  }
  use_console_backend(terminal);
  set_video_mode(grey_text_mode);
  draw_double_frame(1, 1, 80, 25);
  move_cursor(4, 3);
  print_at_cursor("%s", "Key echo \x10 ready (q ends)");
  draw_bar(bar_row, 0x70);
  int line = 0;
  for (;;) {
    bool extended = false;
    int k = take_key(extended);
    if (extended && (k == 72 || k == 80)) {
      int next = bar_row + (k == 80 ? 1 : -1);
      if (next >= 8 && next <= 20) {
        draw_bar(bar_row, 7);
        bar_row = next;
        draw_bar(bar_row, 0x70);
      }
    }
    move_cursor(4, 5);
    print_at_cursor("last: %s %-3d", extended ? "ext" : "key", k);
    move_cursor(60, 3 + line);
    print_at_cursor("%s %-3d", extended ? "ext" : "key", k);
    line = (line + 1) % 20;
    if (!extended && k == 'w') {
      move_cursor(4, 6);
      print_at_cursor("waiting: %s", key_waiting() ? "yes" : "no ");
    }
    if (!extended && k == 'q') end_program(0);
  }
}
