// The list browser as the target picker shows it: paging, the letters that
// stand for extended keys, which files are listed and how their entries
// read, and the scan's fall-backs when memory or files go away.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/state/program_state.h"
#include "headless_console.h"
#include "picker_fixture.h"
#include "ui/console/console.h"
#include "ui/screens/pickers.h"
#include "ui/screens/screens_record.h"

namespace {

std::vector<int> repeat(int n, int key) { return std::vector<int>(n, key); }

const int home = ext(scan_home), end = ext(scan_end), up = ext(scan_up), down = ext(scan_down), pgup = ext(scan_pgup),
          pgdn = ext(scan_pgdn);

struct paging_case {
  const char* what;
  int files;
  std::vector<int> keys;
  int current, row;  // highlighted entry and its list row
  int top, shown;    // entries top .. top+shown-1 on rows 2.., then blank rows
};

class ListBrowser : public PickerTest {};

TEST_F(ListBrowser, PagingKeysMoveHighlightAndPageExactly) {
  const paging_case cases[] = {
      {"15: End highlights the last entry on row 16", 15, {end}, 14, 16, 0, 15},
      {"15: Down on the last entry, then PgDn, do nothing", 15, repeat(15, down) + std::vector{pgdn}, 14, 16, 0, 15},
      {"16: End shows entries 1 to 15", 16, {end}, 15, 16, 1, 15},
      {"16: Up from entry 1 on row 2 redraws the first page", 16, std::vector{end} + repeat(15, up), 0, 2, 0, 15},
      {"40: Down from row 16 starts a page with the new entry", 40, repeat(15, down), 15, 2, 15, 15},
      {"40: Up from row 2 ends a page with the new entry", 40, repeat(15, down) + std::vector{up}, 14, 16, 0, 15},
      {"40: PgUp below entry 30 does nothing", 40, repeat(20, down) + std::vector{pgup}, 20, 7, 15, 15},
      {"40: PgDn from 20 to 35 leaves rows past the end blank", 40, repeat(20, down) + std::vector{pgdn}, 35, 7, 30,
       10},
      {"40: PgUp from 35 back to 20", 40, repeat(20, down) + std::vector{pgdn, pgup}, 20, 7, 15, 15},
      {"40: Up from row 2 at entry 30", 40, repeat(20, down) + std::vector{pgdn} + repeat(6, up), 29, 16, 15, 15},
      {"40: End", 40, {end}, 39, 16, 25, 15},
      {"40: Home from a later page", 40, repeat(20, down) + std::vector{home}, 0, 2, 0, 15},
  };
  for (const paging_case& c : cases) {
    SCOPED_TRACE(c.what);
    forget_list(screens.target_list);
    for (int i = 0; i < 70; ++i) unlink(mode_name(i).c_str());
    make_modes(c.files);
    ASSERT_TRUE(run_picker_open(pick_target_modes, c.keys));
    EXPECT_EQ(screens.target_list.current, c.current);
    EXPECT_EQ(screens.target_list.cursor_row, c.row);
    EXPECT_EQ(list_window(), list_window_with(target_entries(c.top, c.shown)));
    EXPECT_EQ(highlighted_rows(), std::vector<int>{c.row});
  }
}

TEST_F(ListBrowser, PlainLettersActAsTheExtendedKeys) {
  make_modes(40);
  const int walk[] = {scan_down, scan_pgdn, scan_down, scan_pgdn, scan_pgup, scan_up,  scan_end,
                      scan_pgup, scan_home, scan_pgdn, scan_up,   scan_up,   scan_home};
  std::vector<int> extended, letters;
  for (int scan : walk) {
    extended.push_back(ext(scan));
    letters.push_back(scan);
    ASSERT_TRUE(run_picker_open(pick_target_modes, extended));
    std::string expected = screen_and_attributes();
    int current = screens.target_list.current, row = screens.target_list.cursor_row;
    ASSERT_TRUE(run_picker_open(pick_target_modes, letters));
    EXPECT_EQ(screen_and_attributes(), expected) << "after key " << static_cast<char>(scan);
    EXPECT_EQ(screens.target_list.current, current);
    EXPECT_EQ(screens.target_list.cursor_row, row);
  }
  EXPECT_EQ(screens.target_list.current, 0);
}

// Which names are listed is the pickers' own test; here, which files.
TEST_F(ListBrowser, ListsOnlyFilesThatOpenWithModeSize) {
  write_file("A00.MOD", mode_image("kept"));
  write_file("A01.MOD", bytes(517, 0));
  write_file("A02.MOD", bytes(519, 0));
  write_file("A03.MOD", mode_image("read-only"));
  chmod("A03.MOD", 0444);
  write_file("A08.DAT", mode_image("other extension"));
  write_file("a09.mod", mode_image("lower case"));
  ASSERT_TRUE(run_picker_open(pick_target_modes, {}));
  EXPECT_EQ(screens.target_list.count, 2);
  EXPECT_EQ(list_window(), list_window_with({target_entry("A00.MOD", "kept"), target_entry("a09.mod", "lower case")}));
}

TEST_F(ListBrowser, TitleBytesOutsidePrintableRangeShowAsBlanks) {
  bytes image = mode_image("A");
  image[24] = 31;
  image[25] = 'B';
  image[26] = 127;
  image[27] = 'C';
  image[28] = 200;
  image[29] = 'D';
  image[30] = 16;
  image[52] = 'Z';
  write_file("M00.MOD", image);
  ASSERT_TRUE(run_picker_open(pick_target_modes, {}));
  EXPECT_EQ(list_window(), list_window_with({target_entry("M00.MOD", std::string("A B\x7f"
                                                                                 "C D") +
                                                                         std::string(22, ' ') + "Z")}));
}

TEST_F(ListBrowser, EmptyListTakesEveryKeyWithoutDrawingAnEntry) {
  const std::vector<int> all_keys = {end, home, up, down, pgup, pgdn, ' ', 0, 'c'};
  run_picker(pick_target_modes, all_keys + std::vector{27});
  EXPECT_EQ(list_window(), list_window_with({}));
  EXPECT_EQ(program.target_count, 0);
  EXPECT_STREQ(program.targets[0], "NONE");
  run_picker(pick_target_modes, all_keys + std::vector{'A', 27});
  EXPECT_EQ(program.target_count, 1);
  EXPECT_STREQ(program.targets[0], "*.mod");
  make_modes(2);
  ASSERT_TRUE(run_picker_open(pick_target_modes, {}));
  EXPECT_EQ(screens.target_list.count, 2) << "an empty list is scanned again at the next opening";
}

size_t allowed_bytes;
void* limited_allocate(size_t n) { return n <= allowed_bytes ? std::malloc(n) : nullptr; }

TEST_F(ListBrowser, ShortOfMemoryListsTheFirstFilesOrNone) {
  make_modes(6);
  list_allocate = limited_allocate;
  allowed_bytes = 3 * titled_slot_width;  // two entries and the spare slot
  ASSERT_TRUE(run_picker_open(pick_target_modes, {}));
  EXPECT_EQ(screens.target_list.count, 2);
  EXPECT_EQ(list_window(), list_window_with(target_entries(0, 2)));
  EXPECT_EQ(screen_row(23).substr(13, 46), "  Mode Files Not Listed: 4  [A] Sets Them Too ")
      << "the files past the slots are counted, not hidden";

  forget_list(screens.target_list);
  allowed_bytes = titled_slot_width - 1;  // not even the spare slot
  run_picker(pick_target_modes, {'A', ' ', 27});
  EXPECT_EQ(screens.target_list.count, 0);
  EXPECT_EQ(list_window(), list_window_with({}));
  EXPECT_STREQ(program.targets[0], "*.mod");
}

// The list holds 32,766 entries at most; the files past them are counted
// below the list with those left out for their names, so that none is
// hidden silently, and A still sets them all.
TEST_F(ListBrowser, FilesPastTheMostEntriesAreCountedBelowTheList) {
  if (testing_windows_build())
    GTEST_SKIP() << "the same portable code as on Linux; 32,769 files take minutes under wine";
  const int most = 32766;
  const bytes image = mode_image("Same title");
  for (int i = 0; i < most + 3; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "M%05d.MOD", i);
    write_file(name, image);
  }
  write_file("a name too long.mod", image);
  ASSERT_TRUE(run_picker_open(pick_target_modes, {end}));
  EXPECT_EQ(screens.target_list.count, most);
  std::vector<std::string> last_page;
  for (int i = most - 15; i < most; ++i) {
    const std::string number = std::to_string(i);
    last_page.push_back(target_entry("M" + number + ".MOD", "Same title"));
  }
  EXPECT_EQ(list_window(), list_window_with(last_page));
  EXPECT_EQ(screen_row(23).substr(13, 46), "  Mode Files Not Listed: 4  [A] Sets Them Too ");
  run_picker(pick_target_modes, {'A', 27});
  EXPECT_STREQ(program.targets[0], "*.mod");
}

std::string shown_while_scanning;

// Runs between the two passes of the scan.
void* allocate_after_changes(size_t n) {
  shown_while_scanning = screen_row(12).substr(26, 24);
  unlink("M01.MOD");
  write_file("M02.MOD", bytes(600, 0));
  chmod("M03.MOD", 0444);
  return std::malloc(n);
}

TEST_F(ListBrowser, FilesChangedBetweenThePassesAreLeftOut) {
  make_modes(5);
  list_allocate = allocate_after_changes;
  ASSERT_TRUE(run_picker_open(pick_target_modes, {end}));
  EXPECT_EQ(shown_while_scanning, "Scanning Directory .....");
  EXPECT_EQ(screens.target_list.count, 2);
  EXPECT_EQ(screens.target_list.current, 1);
  EXPECT_EQ(list_window(),
            list_window_with({target_entry("M00.MOD", "Title 00"), target_entry("M04.MOD", "Title 04")}));
}

}  // namespace
