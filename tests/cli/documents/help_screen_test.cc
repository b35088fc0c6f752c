/*
 * Compares the help screen cell by cell with a hand-written 80 by 25 picture, and its plain form
 * line by line with the same picture. The tests that draw or print first install a scripted
 * console or a captured stream, which holds the keys to be read and takes what is written, so that
 * call must come before any drawing. The help is looked at while it waits for its key, then after
 * one key, when the user's screen must be back. The shortening of the program's path for the usage
 * line is checked by itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli/documents/help_screen.h"
#include "core/state/version.h"
#include "headless_console.h"
#include "ui/console/console.h"

namespace {

// The resize fills the row with blanks to 80 columns and would also cut a longer text, so a row
// compares equal only if the rest of its line is blank.
std::string padded(int indent, const std::string& text) {
  std::string row = std::string(indent, ' ') + text;
  row.resize(80, ' ');
  return row;
}

// Holds 25 rows, screen row r at index r - 1. Only the usage row depends on the name; version and
// notice come from the program's own constants, so a new version needs no change here.
std::vector<std::string> expected_help(const std::string& name) {
  return {
      std::string(80, ' '),
      padded(2, std::string("KORVALEN; a Flight Simulator 3.0 Mode Maintenance Utility   Version ") + program_version),
      padded(2, maker_notice),
      std::string(80, ' '),
      padded(2, "Usage: " + name + " [-h] [-d] [-t template] [-s source] [modes...]"),
      padded(2, "Options are:"),
      padded(15, "-d = Disable Configuration Menu  (for batch file use)"),
      padded(15, "-t = Specify Template Filename  (defaults to korvalen.mct)"),
      padded(15, "-s = Specify Source Mode Filename  (defaults to mode1.mod)"),
      padded(15, "-h = Help  (this menu -- overrides program execution)"),
      std::string(80, ' '),
      padded(2, "KORVALEN is a program to `filter' Microsoft Flight Simulator flight mode"),
      padded(2, "files (.mod) and replace key variable values with new ones to customize"),
      padded(2, "the files. The disable option disables the configuration menu so that the"),
      padded(2, "program can be used in batch files with ready-made templates and sources."),
      padded(2, "Template files have .mct extensions and can be created in the program."),
      padded(2, "They control which values from a source mode will be written to the modes"),
      padded(2, "named in the [modes...] argument or that are specified in the program."),
      padded(2, "Multiple filenames (with a space between each one) and DOS wildcards are"),
      padded(2, "allowed in the [modes...] field. Wildcards are not allowed in the"),
      padded(2, "[-s source] field. This must be a valid flight mode file which contains"),
      padded(2, "the mode values to be copied to the specified [modes...]."),
      padded(61, "Tally Ho!  :-)"),
      padded(2, "Microsoft is a registered trademark of Microsoft Corporation."),
      padded(2, "Flight Simulator is a registered trademark of Sublogic Corporation."),
  };
}

// The user's screen before the help: text in two attributes.
void draw_user_text() {
  move_cursor(1, 1);
  print_at_cursor("C:\\FS3>korvalen -h");
  // These six cells, columns 70 to 75 of row 25, are what shows whether attributes are cleared and
  // restored, as the rest is written in another one.
  set_text_attribute(0x70);
  move_cursor(70, 25);
  print_at_cursor("status");
  set_text_attribute(7);
}

// Goes row by row, so column c of row r is at (r - 1) * 80 + c - 1: the "s" of "status" at 70, 25
// is entry 1989 of 2000.
std::vector<int> all_attributes() {
  std::vector<int> out;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) out.push_back(cell_attr(col, row));
  return out;
}

// The help as it stands while the key is awaited: the script runs out in
// that read_key, before anything is restored.
TEST(HelpScreen, TheWholeScreenWhileItWaits) {
  // The third name gives the widest usage row: 2 of indent, 7 for "Usage: ", 17 for the name, 47
  // for the options and six blanks make 79.
  struct run {
    const char* path;
    std::string name;
  };
  // The longest name still leaves column 80 of the usage line free, so
  // nothing scrolls; the six blanks after "[modes...]" stay inside it.
  for (const run& r : std::vector<run>{{"D:\\UTIL\\KORVALEN.EXE", "KORVALEN"},
                                       {"/usr/bin/k", "k"},
                                       {"seventeen_chars_x.exe", "seventeen_chars_x"}}) {
    SCOPED_TRACE(r.path);
    use_headless_console({});
    draw_user_text();
    // Back to the column after the 18 characters of the command line, since drawing "status" left
    // the cursor on the bottom row.
    move_cursor(19, 1);
    EXPECT_THROW(show_help_screen_full(r.path), script_exhausted);
    std::vector<std::string> want = expected_help(r.name);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen_row(row), want[row - 1]) << "row " << row;
    // 0x70 may not survive under "status": the help has to reset attributes as well as text.
    EXPECT_EQ(all_attributes(), std::vector<int>(2000, 7));
    EXPECT_EQ(cursor_col(), 77);
    EXPECT_EQ(cursor_row(), 25);
  }
}

TEST(HelpScreen, OneKeyThenTheUserScreenAndStateComeBack) {
  struct start {
    int window[4];
    uint8_t attribute;
    int x, y;
  };
  for (const start& s : std::vector<start>{{{1, 1, 80, 25}, 7, 19, 1}, {{5, 10, 30, 20}, 0x1E, 4, 6}}) {
    // Two keys are scripted so that a help that waited for a second one would leave none instead
    // of one.
    use_headless_console({ext(scan_f1), 'z'});
    draw_user_text();
    set_video_mode(grey_text_mode);
    // Drawn again so that there is text to restore whatever the mode change did to the screen.
    draw_user_text();
    // Set after the drawing, which reaches column 70 of row 25, outside the second case's window.
    set_text_window(s.window[0], s.window[1], s.window[2], s.window[3]);
    set_text_attribute(s.attribute);
    move_cursor(s.x, s.y);
    std::string text_before = screen_text();
    std::vector<int> attrs_before = all_attributes();
    screen_state state_before, state_after;
    query_screen_state(&state_before);

    show_help_screen_full("korvalen");

    EXPECT_EQ(keys_left(), 1u);  // one key ended it, an extended one
    EXPECT_EQ(screen_text(), text_before);
    EXPECT_EQ(all_attributes(), attrs_before);
    query_screen_state(&state_after);
    EXPECT_EQ(std::memcmp(&state_before, &state_after, sizeof state_before), 0);
  }
}

// The name starts after the last slash or backslash, whichever comes later, and loses only its
// last extension. A dot in a directory does not count: "C:\A.B\PROG" gives "PROG".
TEST(HelpScreen, ShortProgramNames) {
  const std::pair<const char*, const char*> table[] = {
      {"D:\\UTIL\\KORVALEN.EXE", "KORVALEN"},
      {"korvalen", "korvalen"},
      {"korvalen.exe", "korvalen"},
      {"/usr/local/bin/korvalen", "korvalen"},
      {"./build/korvalen.bin.old", "korvalen.bin"},
      {"C:\\A.B\\PROG", "PROG"},
      {"dir.x/name", "name"},
      {"a/b\\c.d", "c"},
      {"", ""},
  };
  for (const auto& [path, name] : table) EXPECT_EQ(short_program_name(path), name) << path;
}

TEST(HelpScreen, PlainLinesWithoutTrailingBlanksAndNoKey) {
  use_captured_stream({'x'});
  show_help_screen("/opt/korvalen.exe");
  std::string want;
  std::vector<std::string> rows = expected_help("korvalen");
  for (size_t i = 1; i < rows.size(); ++i) {  // row 1 stays empty on the screen only
    std::string text = rows[i];
    // On a blank row nothing is found, and npos + 1 wraps to 0, so the whole row is erased and
    // only its newline remains.
    text.erase(text.find_last_not_of(' ') + 1);
    want += "\n" + text;
  }
  EXPECT_EQ(take_captured_output(), want + "\n");
  // The scripted key is still there: the plain form returns without waiting.
  EXPECT_EQ(keys_left(), 1u);
}

}  // namespace
