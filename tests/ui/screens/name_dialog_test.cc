// The new template name dialog on the headless console: the box drawn over
// a busy screen, the names stored for what is typed, the field's screen
// echo, an empty field starting again, a Windows device's name refused, and
// the covered cells and console state given back.
#include <cstring>
#include <string>
#include <vector>

#include "core/state/program_state.h"
#include "core/state/slot_text.h"
#include "headless_console.h"
#include "picker_fixture.h"
#include "test_support.h"
#include "ui/console/console.h"
#include "ui/screens/name_dialog.h"

namespace {

// In mode 2 (as under the menu) with every cell a letter of its row in
// attribute 0x1E, the active window and cursor somewhere else and the
// attribute 0x70.
void busy_screen(const std::vector<int>& script) {
  use_headless_console(script);
  set_video_mode(grey_text_mode);
  set_text_attribute(0x1E);
  for (int row = 1; row <= 25; ++row) {
    move_cursor(1, row);
    for (int col = 1; col < 80 || (col == 80 && row < 25); ++col) put_char('a' + row - 1);
  }
  set_text_window(3, 8, 78, 23);
  set_text_attribute(0x70);
  move_cursor(24, 13);
}

// Runs the dialog; true when its script ran out with the dialog still open.
bool dialog_left_open() {
  try {
    ask_new_template_name();
  } catch (const script_exhausted&) {
    return true;
  }
  return false;
}

// The field's 12 cells (screen columns 46 to 57, row 11).
std::string field_cells() { return screen_row(11).substr(45, 12); }

class NameDialog : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    copy_to_slot(program.template_name, "old.mct");
  }
};

TEST_F(NameDialog, DrawsTheBoxOverTheScreenWithTheCursorInTheField) {
  busy_screen({});
  ASSERT_TRUE(dialog_left_open());

  const std::string edge(38, '\xC4');
  const std::string blank(38, ' ');
  const std::vector<std::string> box = {
      "\xDA" + edge + "\xBF",  "\xB3  Specify New Template File Name      \xB3",
      "\xB3" + blank + "\xB3", "\xB3  Filename for Storage:               \xB3",
      "\xB3" + blank + "\xB3", "\xB3  Creates `Filename'.mct  (No Paths!) \xB3",
      "\xC0" + edge + "\xD9",
  };
  for (int row = 1; row <= 25; ++row) {
    std::string expected(80, static_cast<char>('a' + row - 1));
    if (row == 25) expected[79] = ' ';
    if (row >= 7 && row <= 15) expected.replace(18, 44, std::string(44, ' '));
    if (row >= 8 && row <= 14) expected.replace(20, 40, box[row - 8]);
    EXPECT_EQ(screen_row(row), expected) << "row " << row;
    for (int col = 1; col <= 80; ++col) {
      bool covered = col >= 19 && col <= 62 && row >= 7 && row <= 15;
      bool never_written = col == 80 && row == 25;
      ASSERT_EQ(cell_attr(col, row), covered || never_written ? 7 : 0x1E) << col << "," << row;
    }
  }
  EXPECT_EQ(cursor_col(), 46);
  EXPECT_EQ(cursor_row(), 11);
}

TEST_F(NameDialog, StoresTheTypedNameWithTheTemplateExtension) {
  struct {
    std::vector<int> typed;
    const char* stored;
  } cases[] = {
      {keys("new\r"), "new.mct"},
      {keys("new.dat\r"), "new.mct"},
      {keys("a.b.c\r"), "a.mct"},
      {keys(".x\r"), ".mct"},
      {keys("abc.\r"), "abc.mct"},
      {keys("abcdefghijkl\r"), "abcdefghijkl.mct"},
      // After twelve characters the next key ends the field, unstored.
      {keys("abcdefghijklm"), "abcdefghijkl.mct"},
      {keys("abcdefghijkl\x1b"), "abcdefghijkl.mct"},
      {keys("abcdefghijkl\b"), "abcdefghijkl.mct"},
      {keys("nex\bw\r"), "new.mct"},
      {keys("\b\bq\r"), "q.mct"},
      {keys("sub/plan\r"), "sub/plan.mct"},
      // An extended key's 0 ends the name; its scan code is stored after it.
      {{'a', ext(scan_up), 'b', key_enter}, "a.mct"},
      {keys("\x1b"), "old.mct"},
      {keys("abc\x1b"), "old.mct"},
      // The end of input is taken as ESC, also after twelve characters.
      {{'a', 'b', 'c', key_input_ended}, "old.mct"},
      {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', key_input_ended}, "abcdefghijkl.mct"},
  };
  for (const auto& c : cases) {
    copy_to_slot(program.template_name, "old.mct");
    busy_screen(c.typed);
    EXPECT_FALSE(dialog_left_open());
    EXPECT_STREQ(program.template_name, c.stored);
    EXPECT_EQ(keys_left(), 0u) << c.stored;
  }
}

TEST_F(NameDialog, FieldShowsTypingAndBackspaceErasesOnTheScreen) {
  busy_screen(keys("abc\b"));
  ASSERT_TRUE(dialog_left_open());
  EXPECT_EQ(field_cells(), std::string(12, ' ').replace(0, 2, "ab"));
  EXPECT_EQ(cursor_col(), 48);

  busy_screen(keys("abcdefghijkl"));
  ASSERT_TRUE(dialog_left_open());
  EXPECT_EQ(field_cells(), "abcdefghijkl");
  EXPECT_EQ(cursor_col(), 58);
}

// The keys of a character in UTF-8 show as that one character (é is code
// page 437's 0x82, the euro sign has none), and Backspace takes it away
// whole; the name keeps the bytes typed.
TEST_F(NameDialog, FieldShowsACharacterInUtf8AsOneCell) {
  struct {
    std::string typed;
    std::string shown;
    int cursor;
    const char* stored;  // after Enter
  } cases[] = {
      {"\xC3\xA9t\xC3\xA9", "\x82t\x82", 49, "\xC3\xA9t\xC3\xA9.mct"},
      {"\xE2\x82\xAC"
       "5",
       "?5", 48,
       "\xE2\x82\xAC"
       "5.mct"},
      {"\xE2\x82", "\xE2\x82", 48, "\xE2\x82.mct"},  // cut short: glyphs
      {"a\xC3\xA9\b", "a", 47, "a.mct"},             // Backspace: the whole é
      {"\xE2\x82\xAC\bx", "x", 47, "x.mct"},
      {"\xE9\b", "", 46, nullptr},  // one byte: itself
  };
  for (const auto& c : cases) {
    busy_screen(keys(c.typed));
    ASSERT_TRUE(dialog_left_open()) << c.typed;
    EXPECT_EQ(field_cells(), c.shown + std::string(12 - c.shown.size(), ' ')) << c.typed;
    EXPECT_EQ(cursor_col(), c.cursor) << c.typed;
    if (!c.stored) continue;
    copy_to_slot(program.template_name, "old.mct");
    busy_screen(keys(c.typed + "\r"));
    EXPECT_FALSE(dialog_left_open());
    EXPECT_STREQ(program.template_name, c.stored);
  }
}

// A character whose keys pass the twelfth is not taken, not cut into a
// name with half a character: the bell, the field as it was before it, and
// the dialog goes on. A byte that begins no character in UTF-8 (a Latin-1
// key) is a key of its own, as before.
TEST_F(NameDialog, ACharacterThatDoesNotFitIsNotCutShort) {
  struct {
    std::string typed;  // then the dialog is left open
    std::string shown;
    int bells;
    std::string stored;  // after Enter
  } cases[] = {
      {"abcdefghijk\xC3\xA9", "abcdefghijk", 1, "abcdefghijk.mct"},
      {"abcdefghij\xE2\x82\xAC", "abcdefghij", 1, "abcdefghij.mct"},
      {"abcdefghi\xF0\x9F\x98\x80", "abcdefghi", 1, "abcdefghi.mct"},
      {"abcdefghij\xC3\xA9", "abcdefghij\x82", 0, "abcdefghij\xC3\xA9.mct"},  // it fits
      {"abcdefghijk\xE2\x82\xACx", "abcdefghijkx", 1, "abcdefghijkx.mct"},
  };
  for (const auto& c : cases) {
    busy_screen(keys(c.typed));
    ASSERT_TRUE(dialog_left_open()) << c.typed;
    EXPECT_EQ(field_cells(), c.shown + std::string(12 - c.shown.size(), ' ')) << c.typed;
    EXPECT_EQ(bells_rung(), c.bells) << c.typed;
    copy_to_slot(program.template_name, "old.mct");
    busy_screen(keys(c.typed + "\r"));
    EXPECT_FALSE(dialog_left_open()) << c.typed;
    EXPECT_EQ(std::string(program.template_name), c.stored) << c.typed;
  }
  copy_to_slot(program.template_name, "old.mct");
  busy_screen(keys("abcdefghijk\xE9\r"));
  EXPECT_FALSE(dialog_left_open());
  EXPECT_EQ(std::string(program.template_name), "abcdefghijk\xE9.mct");
}

TEST_F(NameDialog, EmptyFieldStartsAgainAtTheFieldsStart) {
  struct {
    std::vector<int> typed;
    std::string shown;  // left on the screen from the empty attempt
  } cases[] = {
      {{key_enter}, std::string(12, ' ')},
      {keys("ab\b\b\r"), std::string(12, ' ')},
      // The field began with an extended key's 0: 'H' is shown, the name empty.
      {{ext(scan_up), key_enter}, std::string("H").append(11, ' ')},
  };
  for (const auto& c : cases) {
    busy_screen(c.typed);
    ASSERT_TRUE(dialog_left_open());
    EXPECT_EQ(cursor_col(), 46);
    EXPECT_EQ(cursor_row(), 11);
    EXPECT_EQ(field_cells(), c.shown);
    EXPECT_STREQ(program.template_name, "old.mct");

    std::vector<int> then_typed = c.typed;
    then_typed.insert(then_typed.end(), {'z', key_enter});
    busy_screen(then_typed);
    EXPECT_FALSE(dialog_left_open());
    EXPECT_STREQ(program.template_name, "z.mct");
    copy_to_slot(program.template_name, "old.mct");
  }
}

// On Windows a device's name is refused in the dialog itself: the bell, the
// reason in place of the hint, and the name kept in the field for editing.
// A full field so refused can still be edited or left once before the next
// key ends it again.
TEST_F(NameDialog, RefusesAWindowsDeviceNameAndKeepsItForEditing) {
  if (!testing_windows_build()) GTEST_SKIP() << "only Windows keeps names for devices";
  busy_screen(keys("Nul\r"));
  ASSERT_TRUE(dialog_left_open());
  EXPECT_EQ(bells_rung(), 1);
  EXPECT_EQ(field_cells(), "Nul" + std::string(9, ' '));
  EXPECT_EQ(cursor_col(), 49);
  EXPECT_EQ(cursor_row(), 11);
  EXPECT_EQ(screen_row(13).substr(20, 40), "\xB3  A Windows device's name! Try again. \xB3");

  struct {
    std::string typed;
    const char* stored;
    int bells;
  } cases[] = {
      {"nul\r\b\b\bnew\r", "new.mct", 1},      {"com1.x\r\b\b\b\r", "com.mct", 1},
      {"LPT\xC2\xB3\r\b\r", "LPT.mct", 1},  // Backspace takes the whole superscript
      {"aux .mct\r\x1b", "old.mct", 1},        {"nul.abcdefghz\x1b", "old.mct", 1},
      {"aux.mctabcdeq\b\r\x1b", "old.mct", 2}, {"con.mctabcdeqz", "old.mct", 2},
  };
  for (const auto& c : cases) {
    copy_to_slot(program.template_name, "old.mct");
    busy_screen(keys(c.typed));
    bool open = dialog_left_open();
    EXPECT_EQ(open, c.typed.back() == 'z') << c.typed;
    EXPECT_STREQ(program.template_name, c.stored) << c.typed;
    EXPECT_EQ(bells_rung(), c.bells) << c.typed;
  }
}

TEST_F(NameDialog, GivesTheCoveredCellsAndTheConsoleStateBack) {
  for (const char* typed : {"plan\r", "plan\x1b"}) {
    busy_screen(keys(typed));
    std::string before = screen_and_attributes();
    screen_state saved, after;
    query_screen_state(&saved);
    EXPECT_FALSE(dialog_left_open());
    query_screen_state(&after);
    EXPECT_EQ(screen_and_attributes(), before) << typed;
    EXPECT_EQ(std::memcmp(&saved, &after, sizeof saved), 0) << typed;
  }
}

}  // namespace
