// The configuration menu: saves the user's screen, draws the nine items and
// dispatches one key at a time until 9 or ESC, then gives the screen back
// and ends the program.
#include "ui/screens/configuration_menu.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "core/engine/clone_engine.h"
#include "core/formats/mode_files.h"
#include "core/journal/journal.h"
#include "core/locks/directory_locks.h"
#include "core/state/program_state.h"
#include "core/state/version.h"
#include "ui/console/console.h"
#include "ui/ending/program_exit.h"
#include "ui/screens/clone_lines.h"
#include "ui/screens/name_dialog.h"
#include "ui/screens/pickers.h"
#include "ui/screens/window_editor.h"

namespace {

constexpr const char* prompt = " Choice:   ( 1 2 3 4 5 6 7 8 9 ) ";
constexpr int item_column = 15;  // in the items window
constexpr int prompt_row = 13;
constexpr int choice_column = 24;

void show_prompt() {
  move_cursor(item_column, prompt_row);
  print_at_cursor("%s", prompt);
  move_cursor(choice_column, prompt_row);
}

void show_item(int row, const char* text) {
  move_cursor(item_column, row);
  print_at_cursor("%s", text);
}

// A name from its slot, never read past the slot's end.
constexpr int shown_name_width = name_slot - 1;

// Item 8's window reaches the terminal as the files are done: at its start,
// then whenever a line is printed and the last showing is older than this,
// well within a tenth of a second, but not after every line, which would
// slow a large clone.
constexpr auto progress_interval = std::chrono::milliseconds(50);
std::chrono::steady_clock::time_point last_shown;

void show_progress() {
  present_console();
  last_shown = std::chrono::steady_clock::now();
}

void show_progress_when_due() {
  if (std::chrono::steady_clock::now() - last_shown >= progress_interval) show_progress();
}

void show_line_in_time(const clone_outcome& outcome) {
  print_clone_outcome(outcome);
  show_progress_when_due();
}

// Acts on one key; true when it was a quitting key.
bool act_on_menu_key(int key) {
  if (std::strchr("23468", key)) journal_note_origin(static_cast<journal_origin>(key));
  switch (key) {
    case '1': edit_template_windows(); break;
    case '2': pick_template_file(); break;
    case '3':
      if (!save_template()) ring_bell();
      return false;
    case '4':
      ask_new_template_name();
      if (!save_template()) ring_bell();
      break;
    case '5': pick_source_mode(); break;
    case '6':
      if (!save_source_mode()) ring_bell();
      return false;
    case '7': pick_target_modes(); break;
    case '8':
      if (program.target_count == 0) return false;
      clone_into_target_list();
      wait_seconds(2);
      break;
    case '9':
    case key_escape:
    case key_end_of_input:  // standard input has ended: leave as ESC does
      return true;
    default: return false;
  }
  draw_configuration_menu();
  return false;
}

}  // namespace

void clone_into_target_list() {
  set_text_window(5, 8, 75, 22);
  set_text_attribute(plain_text_attribute);
  clear_text_window();
  show_progress();
  int count = std::min<int>(program.target_count, max_targets);
  // The targets' directories are held while item 8 writes, and only then.
  bool stopped;
  size_t held = hold_directories_of(std::vector<std::string>(program.targets, program.targets + count), stopped);
  for (int j = 0; j < count && !stopped; ++j) {
    print_at_cursor("\n   Filename = %.*s\n", shown_name_width, program.targets[j]);
    show_progress_when_due();
    clone_into_pattern(program.targets[j], show_line_in_time);
  }
  release_directories(held);
}

void draw_configuration_menu() {
  set_text_attribute(plain_text_attribute);
  set_text_window(1, 1, screen_width, screen_height);
  clear_text_window();
  draw_double_frame(1, 1, screen_width, screen_height);

  set_text_window(3, 3, 78, 23);
  move_cursor(7, 2);
  print_at_cursor("Korvalen  vers. %s  %s", program_version, maker_notice);
  move_cursor(10, 4);
  print_at_cursor("%s", " **************    Configuration Menu    ************** ");

  set_text_window(3, 8, 78, 23);
  show_item(3, " 1. Set Template Windows to Clone ");
  move_cursor(item_column, 4);
  print_at_cursor(" 2. Specify Template Name  ( %.*s ) ", shown_name_width, program.template_name);
  show_item(5, " 3. Save Template File ");
  show_item(6, " 4. Save Template File Under a NEW Name ");
  move_cursor(item_column, 7);
  print_at_cursor(" 5. Specify Source Mode Name  ( %.*s ) ", shown_name_width, program.source_name);
  show_item(8, " 6. Save Source Mode ");
  move_cursor(item_column, 9);
  print_at_cursor(" 7. Specify Target Mode Name(s)  ( %.*s ... ) ", shown_name_width, program.targets[0]);
  show_item(10, " 8. Clone New Values to Specified Modes ");
  show_item(11, " 9. Quit Korvalen <ESC> ");
  show_prompt();
}

void run_configuration_menu() {
  static uint8_t user_screen[whole_screen_bytes];
  screen_state saved;
  query_screen_state(&saved);
  save_screen_rect(1, 1, screen_width, screen_height, user_screen);
  set_video_mode(grey_text_mode);
  draw_configuration_menu();

  bool quit = false;
  while (!quit) {
    show_prompt();
    quit = act_on_menu_key(read_key_echo());
  }

  restore_screen_state(saved, 1, 1, screen_width, screen_height, user_screen);
  end_program(0);
}
