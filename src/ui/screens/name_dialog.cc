// The new template name dialog: a single-line box over the middle of the
// menu, a field of up to 12 keys read without echo and shown by hand (a
// character in UTF-8 as one character, however many keys it takes), and
// the name stored with ".mct" forced on; a Windows device's name is refused
// there and kept for editing. The covered cells and the console state are
// given back whichever way the dialog ends.
#include "ui/screens/name_dialog.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "core/files/file_platform.h"
#include "core/state/program_state.h"
#include "core/state/slot_text.h"
#include "ui/console/console.h"
#include "ui/console/name_text.h"

namespace {

constexpr int box_left = 19, box_top = 7, box_right = 62, box_bottom = 15;
constexpr int covered_cells = (box_right - box_left + 1) * (box_bottom - box_top + 1);
constexpr int field_limit = 12;
constexpr int field_column = 28, field_row = 5;  // in the dialog's window
constexpr const char* extension = ".mct";

// Code page 437 single-line box pieces.
constexpr char top_left = '\xDA', top_right = '\xBF', bottom_left = '\xC0', bottom_right = '\xD9';
constexpr char side = '\xB3', edge = '\xC4';
constexpr int box_inner = 38;

// Two blanks, then one row of the box; every row but the last ends with a
// line feed to the next.
void box_row(char left, const std::string& inner, char right, bool line_feed = true) {
  print_at_cursor("  %c%s%c", left, inner.c_str(), right);
  if (line_feed) put_char('\n');
}

void draw_box() {
  set_text_window(box_left, box_top, box_right, box_bottom);
  clear_text_window();
  move_cursor(1, 2);
  std::string blank(box_inner, ' ');
  box_row(top_left, std::string(box_inner, edge), top_right);
  box_row(side, "  Specify New Template File Name      ", side);
  box_row(side, blank, side);
  box_row(side, "  Filename for Storage:               ", side);
  box_row(side, blank, side);
  box_row(side, "  Creates `Filename'.mct  (No Paths!) ", side);
  box_row(bottom_left, std::string(box_inner, edge), bottom_right, false);
}

// The field: a buffer with room for the extension added later.
struct name_field {
  char text[field_limit + 5];
  int length;
};

// Shows the field's text from its start as names show: the keys of a
// character in UTF-8 as that one character, a 0 (an extended key's first
// code) as nothing. Blanks the cells of what was shown before past its end
// and leaves the cursor after it; shown_width is kept up to date.
void show_field(const name_field& field, int& shown_width) {
  move_cursor(field_column, field_row);
  int width = 0;
  for (int at = 0; at < field.length;) {
    name_piece piece = next_name_piece(field.text + at, static_cast<size_t>(field.length - at));
    if (field.text[at] != '\0') {
      put_name(field.text + at, static_cast<size_t>(piece.length));
      ++width;
    }
    at += piece.length;
  }
  for (int col = width; col < shown_width; ++col) put_char(' ');
  move_cursor(field_column + width, field_row);
  shown_width = width;
}

// The bytes of the field's last piece: one character, or one byte.
int last_piece_length(const name_field& field) {
  int at = 0, length = 0;
  while (at < field.length) {
    length = next_name_piece(field.text + at, static_cast<size_t>(field.length - at)).length;
    at += length;
  }
  return length;
}

bool continues_character(int key) { return key >= 0x80 && key <= 0xBF; }

// The bytes of a character in UTF-8 that begins with lead, 1 for any other.
int character_bytes(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// The keys of a character in UTF-8 begun at the field's end and not ended
// there, and the keys it still lacks; 0 and 0 when there is none.
int unfinished_character(const name_field& field, int& lacking) {
  int start = field.length;
  while (start > 0 && field.length - start < 3 && continues_character(static_cast<uint8_t>(field.text[start - 1])))
    --start;
  lacking = 0;
  if (start == 0) return 0;
  int have = field.length - start + 1;
  int needed = character_bytes(static_cast<uint8_t>(field.text[start - 1]));
  if (needed <= have) return 0;
  lacking = needed - have;
  return have;
}

// Reads one field; false when the dialog is cancelled. Backspace takes the
// last character away whole, however many keys it took. A character typed
// in UTF-8 whose keys pass the field's end is not taken: the bell rings,
// its keys are dropped and the field is read on. A kept field (one
// refused) is read on from what it holds; when it is full, Backspace and
// ESC act on it once more before the next key ends it again.
bool read_field(name_field& field, bool kept) {
  int shown_width = 0;
  int dropping = 0;  // the keys still to come of a character not taken
  if (!kept) {
    field.length = 0;
    field.text[0] = '\0';
  }
  show_field(field, shown_width);
  for (;;) {
    int key = read_key();
    if (key == key_end_of_input) key = key_escape;
    if (dropping > 0 && continues_character(key)) {
      --dropping;
      continue;
    }
    dropping = 0;
    int lacking = 0, cut = 0;
    if (field.length == field_limit && continues_character(key) && (cut = unfinished_character(field, lacking)) > 0) {
      ring_bell();
      dropping = lacking - 1;
      field.length -= cut;
      field.text[field.length] = '\0';
      show_field(field, shown_width);
      continue;
    }
    bool edits_kept_field = kept && (key == key_backspace || key == key_escape);
    kept = false;
    if ((field.length == field_limit && !edits_kept_field) || key == key_enter) return true;
    if (key == key_escape) return false;
    if (key == key_backspace) {
      if (field.length == 0) continue;
      field.length -= last_piece_length(field);
    } else {
      field.text[field.length++] = static_cast<char>(key);
    }
    field.text[field.length] = '\0';
    show_field(field, shown_width);
  }
}

// The accepted name with everything from its first "." replaced by ".mct",
// or ".mct" appended.
void force_extension(char* name, size_t size) {
  if (char* dot = std::strchr(name, '.')) *dot = '\0';
  append_to_slot(name, size, extension);
}

// The template name a field stands for, with the extension forced on.
void name_of_field(const name_field& field, char (&name)[sizeof field.text]) {
  std::memcpy(name, field.text, sizeof name);
  force_extension(name, sizeof name);
}

// A name this system keeps for a device is refused: the bell, and the
// reason on the box's last line in place of its hint.
void refuse_device_name() {
  ring_bell();
  move_cursor(1, 7);
  box_row(side, "  A Windows device's name! Try again. ", side, false);
}

}  // namespace

void ask_new_template_name() {
  static uint8_t covered[covered_cells * 2];
  screen_state saved;
  query_screen_state(&saved);
  save_screen_rect(box_left, box_top, box_right, box_bottom, covered);
  set_video_mode(grey_text_mode);
  draw_box();

  name_field field;
  char name[sizeof field.text];
  bool accepted = false, kept = false;
  while (read_field(field, kept)) {
    kept = false;
    if (field.text[0] == '\0') continue;
    name_of_field(field, name);
    if (!names_a_device(name)) {
      accepted = true;
      break;
    }
    refuse_device_name();
    kept = true;
  }
  if (accepted) copy_to_slot(program.template_name, name);

  restore_screen_state(saved, box_left, box_top, box_right, box_bottom, covered);
}
