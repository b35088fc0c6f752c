// A full-screen test program for the terminal tests: frames the screen and
// shows every code read_key returns, so that a test can see how keys are
// decoded. 'q' ends it; the bar on row 12 moves with Up and Down so that a
// test can measure what one bar move sends; 'w' shows what key_waiting
// answers at once when no further key has been typed.
#include <cstdio>

#include "ui/console.h"
#include "ui/program_exit.h"

namespace {

int bar_row = 12;

void draw_bar(int row, uint8_t attribute) {
  set_text_attribute(attribute);
  move_cursor(10, row);
  print_at_cursor("%-40s", " selection bar");
  set_text_attribute(7);
}

}  // namespace

int main() {
  if (!console_open_terminal()) {
    std::printf("%s\n", "key_echo needs a terminal");
    return 1;
  }
  set_video_mode(grey_text_mode);
  draw_double_frame(1, 1, 80, 25);
  move_cursor(4, 3);
  print_at_cursor("%s", "Key echo \x10 ready (q ends)");
  draw_bar(bar_row, 0x70);
  int line = 0;
  for (;;) {
    int k = read_key();
    bool extended = k == 0;
    if (extended) k = read_key();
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
