// The configuration menu on the headless console: the screen as drawn with
// short and long names, the keys that save without a redraw, item 8's
// window and files, the screens it opens and the names it shows after them,
// and the two ways out that give the user's screen back.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "clone_outcome.h"
#include "core/state/program_state.h"
#include "core/state/slot_text.h"
#include "core/state/version.h"
#include "headless_console.h"
#include "picker_fixture.h"
#include "screen_fixture.h"
#include "ui/console/console.h"
#include "ui/ending/program_exit.h"
#include "ui/screens/configuration_menu.h"

namespace {

std::vector<placed_text> title_and_banner() {
  return {{9, 4, std::string("Korvalen  vers. ") + program_version + "  " + maker_notice},
          {12, 6, " **************    Configuration Menu    ************** "}};
}

// The menu with items 2, 5 and 7 (and whatever they spill) as given.
std::string menu_screen(const std::vector<placed_text>& named_items) {
  std::vector<placed_text> texts = title_and_banner();
  texts.insert(texts.end(), {{17, 10, " 1. Set Template Windows to Clone "},
                             {17, 12, " 3. Save Template File "},
                             {17, 13, " 4. Save Template File Under a NEW Name "},
                             {17, 15, " 6. Save Source Mode "},
                             {17, 17, " 8. Clone New Values to Specified Modes "},
                             {17, 18, " 9. Quit Korvalen <ESC> "},
                             {17, 20, " Choice:   ( 1 2 3 4 5 6 7 8 9 ) "}});
  texts.insert(texts.end(), named_items.begin(), named_items.end());
  return framed_screen(texts);
}

std::vector<placed_text> short_items(const std::string& tmpl, const std::string& source, const std::string& target) {
  return {{17, 11, " 2. Specify Template Name  ( " + tmpl + " ) "},
          {17, 14, " 5. Specify Source Mode Name  ( " + source + " ) "},
          {17, 16, " 7. Specify Target Mode Name(s)  ( " + target + " ... ) "}};
}

std::string default_menu() { return menu_screen(short_items("korvalen.mct", "mode1.mod", "NONE")); }

bool all_cells_have(int attr) {
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col)
      if (cell_attr(col, row) != attr) return false;
  return true;
}

constexpr int still_open = -1;

// Runs the menu on the console as it stands: the exit status it ended with,
// or still_open when its key script ran out first.
int run_menu() {
  try {
    run_configuration_menu();
  } catch (const script_exhausted&) {
    return still_open;
  } catch (const program_ended& e) {
    return e.status;
  }
}

int run_menu(const std::vector<int>& script) {
  use_headless_console(script);
  return run_menu();
}

bytes template_on_disk_form() { return encode_template(mask_in_memory(), flags_in_memory()); }

class Menu : public PickerTest {
 protected:
  void SetUp() override {
    PickerTest::SetUp();
    copy_to_slot(program.template_name, "korvalen.mct");
    copy_to_slot(program.source_name, "mode1.mod");
    copy_to_slot(program.targets[0], "NONE");
    program.menu_enabled = 1;
  }
};

TEST_F(Menu, DrawsTheWholeMenuWithItsNamesAndTheCursorOnThePrompt) {
  const std::string t(30, 't'), s(30, 's'), g(30, 'g');
  struct {
    std::string tmpl, source, target;
    std::vector<placed_text> named_items;
  } cases[] = {
      {"korvalen.mct", "mode1.mod", "NONE", short_items("korvalen.mct", "mode1.mod", "NONE")},
      // 34 characters: the items run past the window's right edge and go on
      // at the window's left edge of the next row.
      {t + ".mct",
       s + ".mod",
       g + ".mod",
       {{17, 11, " 2. Specify Template Name  ( " + t + ".mc"},
        {3, 12, "t ) "},
        {17, 14, " 5. Specify Source Mode Name  ( " + s},
        {3, 15, ".mod ) "},
        {17, 16, " 7. Specify Target Mode Name(s)  ( " + g.substr(0, 27)},
        {3, 17, "ggg.mod ... ) "}}},
  };
  for (const auto& c : cases) {
    copy_to_slot(program.template_name, c.tmpl.c_str());
    copy_to_slot(program.source_name, c.source.c_str());
    copy_to_slot(program.targets[0], c.target.c_str());
    EXPECT_EQ(run_menu({}), still_open);
    EXPECT_EQ(screen_text(), menu_screen(c.named_items)) << c.tmpl;
    EXPECT_TRUE(all_cells_have(7));
    EXPECT_EQ(cursor_col(), 26);
    EXPECT_EQ(cursor_row(), 20);
  }
}

TEST_F(Menu, SavingKeysLeaveTheScreenAsItWas) {
  for (int i = 0; i < mode_size; ++i) program.clone_mask[i] = static_cast<uint8_t>(i % 3);
  for (int w = 0; w < flag_count; ++w) program.window_flags[w] = static_cast<int16_t>(w % 2 ? -w : 1);
  write_file("mode1.mod", mode_image("old"));
  std::memset(program.source_image, 0x5A, mode_size);

  run_menu({});
  std::string before = screen_and_attributes();
  EXPECT_EQ(run_menu(keys("36")), still_open);
  EXPECT_EQ(screen_and_attributes(), before);
  EXPECT_EQ(bells_rung(), 0);
  EXPECT_EQ(read_file("korvalen.mct"), template_on_disk_form());
  EXPECT_EQ(read_file("mode1.mod"), bytes(mode_size, 0x5A));
}

TEST_F(Menu, FailedSaveRingsTheBellAndTheMenuGoesOn) {
  if (testing_windows_build()) GTEST_SKIP() << "a directory that refuses new files";
  copy_to_slot(program.source_name, "missing.mod");
  EXPECT_EQ(run_menu(keys("6x")), still_open);
  EXPECT_EQ(bells_rung(), 1);
  EXPECT_EQ(keys_left(), 0u);
  EXPECT_FALSE(file_exists("missing.mod"));
  EXPECT_EQ(screen_text(), menu_screen(short_items("korvalen.mct", "missing.mod", "NONE")));

  std::filesystem::create_directory("ro");
  chmod("ro", 0555);
  copy_to_slot(program.template_name, "ro/t.mct");
  EXPECT_EQ(run_menu(keys("3x")), still_open);
  EXPECT_EQ(bells_rung(), 1);
  EXPECT_EQ(run_menu(keys("4ro/n\rx")), still_open);
  EXPECT_EQ(bells_rung(), 1);
  EXPECT_STREQ(program.template_name, "ro/n.mct");
  EXPECT_FALSE(file_exists("ro/t.mct"));
  EXPECT_FALSE(file_exists("ro/n.mct"));
}

// Item 8's files: a and b are mode files, x.mod is 600 bytes, q* matches
// nothing. The mask copies bytes 0 to 9; a mask byte of 2 at 10 does not.
class MenuClone : public Menu {
 protected:
  void SetUp() override {
    Menu::SetUp();
    write_file("a.mod", bytes(mode_size, 'T'));
    write_file("x.mod", bytes(600, 'X'));
    write_file("b.mod", bytes(mode_size, 'T'));
    const char* entries[] = {"a.mod", "x.mod", "b.mod", "q*.mod"};
    for (int j = 0; j < 4; ++j) copy_to_slot(program.targets[j], entries[j]);
    program.target_count = 4;
    std::memset(program.source_image, 'S', mode_size);
    std::memset(program.clone_mask, 1, 10);
    program.clone_mask[10] = 2;
  }

  // a.mod and b.mod as the clone should leave them.
  static bytes written_target() {
    bytes out(mode_size, 'T');
    std::memset(out.data(), 'S', 10);
    return out;
  }
};

TEST_F(MenuClone, CloneWindowShowsEachEntryAndWhatBecameOfEachFile) {
  use_headless_console({});
  draw_configuration_menu();
  clone_into_target_list();

  const std::string done = engine_indent + "Mode File ";
  std::vector<placed_text> texts = title_and_banner();
  texts.insert(texts.end(), {{5, 9, "   Filename = a.mod"},
                             {5, 10, done + "a.mod Done!"},
                             {5, 12, "   Filename = x.mod"},
                             {5, 13, done + "x.mod skipped: not a 518-byte mo"},
                             {5, 14, "de file"},
                             {5, 16, "   Filename = b.mod"},
                             {5, 17, done + "b.mod Done!"},
                             {5, 19, "   Filename = q*.mod"}});
  EXPECT_EQ(screen_text(), framed_screen(texts));
  EXPECT_TRUE(all_cells_have(7));
  EXPECT_EQ(read_file("a.mod"), written_target());
  EXPECT_EQ(read_file("b.mod"), written_target());
  EXPECT_EQ(read_file("x.mod"), bytes(600, 'X'));
}

TEST_F(MenuClone, ItemEightWaitsTwoSecondsAndRedraws) {
  EXPECT_EQ(run_menu(keys("8")), still_open);
  EXPECT_EQ(seconds_waited(), 2);
  EXPECT_EQ(screen_text(), menu_screen(short_items("korvalen.mct", "mode1.mod", "a.mod")));
  EXPECT_EQ(read_file("a.mod"), written_target());
}

TEST_F(MenuClone, ItemEightDoesNothingWithoutTargets) {
  program.target_count = 0;
  EXPECT_EQ(run_menu(keys("8")), still_open);
  EXPECT_EQ(seconds_waited(), 0);
  EXPECT_EQ(screen_text(), menu_screen(short_items("korvalen.mct", "mode1.mod", "a.mod")));
  EXPECT_EQ(read_file("a.mod"), bytes(mode_size, 'T'));
}

TEST_F(Menu, ScreensOpenedFromTheMenuReturnToItWithTheNamesThenCurrent) {
  make_modes(2);
  write_file("OTHER.MCT", bytes(template_size, 0));
  struct {
    std::vector<int> script;
    std::vector<placed_text> named_items;
  } cases[] = {
      {{'1', key_escape}, short_items("korvalen.mct", "mode1.mod", "NONE")},
      {{'2', ' '}, short_items("OTHER.MCT", "mode1.mod", "NONE")},
      {{'5', ext(scan_down), ' '}, short_items("OTHER.MCT", "M01.MOD", "NONE")},
      {{'7', ' ', key_escape}, short_items("OTHER.MCT", "M01.MOD", "M00.MOD")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_menu(c.script), still_open);
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(screen_text(), menu_screen(c.named_items)) << static_cast<char>(c.script[0]);
    EXPECT_EQ(cursor_col(), 26);
    EXPECT_EQ(cursor_row(), 20);
  }
}

TEST_F(Menu, ItemFourSavesUnderTheNewNameOrTheOldOne) {
  ASSERT_TRUE(std::filesystem::create_directory("sub"));
  program.clone_mask[5] = 1;
  program.window_flags[3] = 1;
  struct {
    std::vector<int> script;
    const char* saved_as;
  } cases[] = {
      {{'4', 'n', 'e', 'w', key_enter}, "new.mct"},
      {{'4', key_escape}, "new.mct"},  // the name stays as it was
      {{'4', 's', 'u', 'b', '/', 'x', '.', 'b', 'a', 'k', key_enter}, "sub/x.mct"},
  };
  for (const auto& c : cases) {
    std::remove(c.saved_as);
    EXPECT_EQ(run_menu(c.script), still_open);
    EXPECT_STREQ(program.template_name, c.saved_as);
    EXPECT_EQ(read_file(c.saved_as), template_on_disk_form()) << c.saved_as;
    EXPECT_EQ(screen_text(), menu_screen(short_items(c.saved_as, "mode1.mod", "NONE")));
  }
  EXPECT_FALSE(file_exists("korvalen.mct"));
}

TEST_F(Menu, ExtendedKeysCountOnlyByTheirScanCode) {
  struct {
    int key;
    int status;
  } cases[] = {
      {ext(scan_up), still_open},  // reads as 0, then 'H': nothing
      {ext('9'), 0},
      {ext(key_escape), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_menu({c.key}), c.status) << (c.key & 0xFF);
    EXPECT_EQ(keys_left(), 0u);
    if (c.status == still_open) {
      EXPECT_EQ(screen_text(), default_menu());
    }
  }
  EXPECT_EQ(run_menu({ext('3')}), still_open);
  EXPECT_EQ(file_size("korvalen.mct"), template_size);
}

TEST_F(Menu, LeavingGivesTheUsersScreenAndConsoleStateBack) {
  for (int key : {int{'9'}, int{key_escape}}) {
    use_headless_console({'x', '3', key, 'z'});
    set_text_attribute(0x1E);
    print_at_cursor("%s", "$ korvalen");
    set_text_window(10, 5, 70, 20);
    set_text_attribute(0x4F);
    move_cursor(4, 6);
    print_at_cursor("%s", "user text");
    std::string before = screen_and_attributes();
    screen_state saved, after;
    query_screen_state(&saved);

    EXPECT_EQ(run_menu(), 0);
    EXPECT_EQ(keys_left(), 1u) << "the key after the quitting key was read";
    query_screen_state(&after);
    EXPECT_EQ(screen_and_attributes(), before);
    EXPECT_EQ(std::memcmp(&saved, &after, sizeof saved), 0) << key;
    EXPECT_EQ(after.video_mode, 3);
    EXPECT_EQ(cursor_col(), 22);
    EXPECT_EQ(cursor_row(), 10);
  }
}

TEST_F(Menu, EndOfInputLeavesTheMenu) {
  use_captured_stream({});
  EXPECT_EQ(run_menu(), 0);
}

}  // namespace
