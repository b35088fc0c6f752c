// The three pickers on the headless console: their screens, the target
// picker's marks and the target list it leaves, and the template and
// source pickers accepting, upgrading and failing to read.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/state/program_state.h"
#include "core/state/slot_text.h"
#include "headless_console.h"
#include "picker_fixture.h"
#include "screen_fixture.h"
#include "ui/console/console.h"
#include "ui/screens/pickers.h"
#include "ui/screens/screens_record.h"

namespace {

// The word under a picker's message that waits for a key.
const std::string key_hint = "               Press Any Key to Go On                ";

// Columns of row whose attribute is the highlight.
std::string highlight_on_row(int row) {
  std::string out;
  for (int col = 1; col <= 80; ++col) out += cell_attr(col, row) == 0x70 ? '#' : '.';
  return out;
}

std::string bar(int from, int width) {
  std::string out(80, '.');
  out.replace(from - 1, width, std::string(width, '#'));
  return out;
}

// A template whose mask bytes are all mask_fill and whose flag_words flags
// count up from first_flag (25 of them make a legacy template).
bytes filled_template(uint8_t mask_fill, int16_t first_flag, int flag_words) {
  std::vector<int16_t> flags;
  for (int w = 0; w < flag_words; ++w) flags.push_back(static_cast<int16_t>(first_flag + w));
  return encode_template(bytes(518, mask_fill), flags);
}

class Pickers : public PickerTest {};

TEST_F(Pickers, EachPickerOpensOnItsFramedList) {
  make_modes(2);
  write_file("B.MCT", filled_template(0, 0, 50));
  write_file("A.MCT", filled_template(0, 0, 50));
  struct screen_case {
    void (*picker)();
    std::vector<placed_text> texts;
    std::string highlight;  // row 4
  } cases[] = {
      {pick_target_modes,
       {{16, 4, target_entry("M00.MOD", "Title 00")},
        {16, 5, target_entry("M01.MOD", "Title 01")},
        {14, 20, "   (Pg)Up & (Pg)Down Arrow Keys Select Target Mode   "},
        {14, 21, "  [C] or [c] Clears All         [A] or [a] Sets All  "},
        {14, 22, "  [SPACE] Toggles Target Mode   <ESC> Exits to Menu  "}},
       bar(16, 48)},
      {pick_source_mode,
       {{16, 4, "M00.MOD           Title 00"},
        {16, 5, "M01.MOD           Title 01"},
        {14, 20, "   (Pg)Up & (Pg)Down Arrow Keys Select Source Mode   "},
        {14, 22, "  [SPACE] Accepts Source Mode   <ESC> Exits to Menu  "}},
       bar(16, 48)},
      {pick_template_file,
       {{16, 4, "A.MCT"},
        {16, 5, "B.MCT"},
        {14, 20, "  (Pg)Up & (Pg)Down Arrow Keys Select Template File  "},
        {14, 22, "  [SPACE] Accepts Template File <ESC> Exits to Menu  "}},
       bar(16, 5)},
  };
  for (const screen_case& c : cases) {
    ASSERT_TRUE(run_picker_open(c.picker, {}));
    EXPECT_EQ(screen_text(), framed_screen(c.texts));
    EXPECT_EQ(highlight_on_row(4), c.highlight);
    EXPECT_EQ(highlight_on_row(5), bar(1, 0));
  }
}

// Every file a picker could offer is listed when its name fits the name
// column whole (control bytes, blanks and bytes above 127 included, shown
// as glyphs); the rest are counted on the picker's screen, and only files
// that open with the listed size count. The mode files, in listing order:
//   "A\x01.MOD", "A 2.MOD", "approach_rw.mod" (15), "approach_rwy2.mod" (17),
//   "approach_rwy27.mod" (18), then a long read-only and a long 517-byte
//   name that no picker offers, then fifteen characters of UTF-8 (26 bytes),
//   and thirteen characters in 40 bytes, more than a name slot holds.
TEST_F(Pickers, EachPickerListsEveryNameItsColumnFitsAndCountsTheOthers) {
  if (testing_windows_build()) GTEST_SKIP() << "Windows names hold no control characters";
  const std::string blank = "A 2.MOD", control = "A\x01.MOD", fifteen = "approach_rw.mod",
                    seventeen = "approach_rwy2.mod", eighteen = "approach_rwy27.mod";
  std::string high, high_shown, wide;
  for (int i = 0; i < 11; ++i) high += "\xC3\xA9", high_shown += "\x82";
  for (int i = 0; i < 9; ++i) wide += "\xF0\x9F\x98\x80";
  high += ".mod", high_shown += ".mod", wide += ".mod";
  for (const std::string& name : {blank, control, fifteen, seventeen, eighteen, high, wide})
    write_file(name, mode_image("of " + std::to_string(name.size())));
  write_file("read_only_long_name.mod", mode_image());
  chmod("read_only_long_name.mod", 0444);
  write_file("short_size_long_name.mod", bytes(517, 0));
  const std::string longest = std::string(30, 't') + ".mct", too_long = std::string(31, 'u') + ".mct",
                    legacy_too_long = std::string(31, 'v') + ".mct";
  write_file("a template.mct", filled_template(0, 0, 50));
  write_file(longest, filled_template(0, 0, 50));
  write_file(too_long, filled_template(0, 0, 50));
  write_file(legacy_too_long, filled_template(0, 0, 25));

  auto source_entry = [](const std::string& shown, size_t bytes) {
    std::string e = shown;
    e.resize(18, ' ');
    return e + "of " + std::to_string(bytes);
  };
  struct screen_case {
    void (*picker)();
    std::vector<placed_text> texts;
  } cases[] = {
      {pick_target_modes,
       {{16, 4, target_entry(control, "of 6")},
        {16, 5, target_entry(blank, "of 7")},
        {16, 6, target_entry(fifteen, "of 15")},
        {16, 7, target_entry(high_shown, "of 26")},
        {14, 20, "   (Pg)Up & (Pg)Down Arrow Keys Select Target Mode   "},
        {14, 21, "  [C] or [c] Clears All         [A] or [a] Sets All  "},
        {14, 22, "  [SPACE] Toggles Target Mode   <ESC> Exits to Menu  "},
        {14, 23, "  Mode Files Not Listed for Their Names: 3  [A] Sets Them Too"}}},
      {pick_source_mode,
       {{16, 4, source_entry(control, 6)},
        {16, 5, source_entry(blank, 7)},
        {16, 6, source_entry(fifteen, 15)},
        {16, 7, source_entry(seventeen, 17)},
        {16, 8, source_entry(high_shown, 26)},
        {14, 20, "   (Pg)Up & (Pg)Down Arrow Keys Select Source Mode   "},
        {14, 22, "  [SPACE] Accepts Source Mode   <ESC> Exits to Menu  "},
        {14, 23, "  Mode Files Not Listed, Names Too Long: 2"}}},
      {pick_template_file,
       {{16, 4, "a template.mct"},
        {16, 5, longest},
        {14, 20, "  (Pg)Up & (Pg)Down Arrow Keys Select Template File  "},
        {14, 22, "  [SPACE] Accepts Template File <ESC> Exits to Menu  "},
        {14, 23, "  Template Files Not Listed, Names Too Long: 2"}}},
  };
  for (const screen_case& c : cases) {
    ASSERT_TRUE(run_picker_open(c.picker, {}));
    EXPECT_EQ(screen_text(), framed_screen(c.texts));
    // The note stands at every opening, not only after the scan.
    ASSERT_TRUE(run_picker_open(c.picker, {}));
    EXPECT_EQ(screen_text(), framed_screen(c.texts));
  }
  EXPECT_EQ(file_size(legacy_too_long), 568) << "a legacy template that is not listed is not upgraded";
}

// A picked entry names its file exactly, whatever its name holds.
TEST_F(Pickers, PickedEntriesNameTheirFilesExactly) {
  if (testing_windows_build()) GTEST_SKIP() << "Windows names hold no control characters";
  const std::string spaced = "with space.mod", control = "x\x01y.mod", longest = std::string(30, 't') + ".mct";
  write_file(control, mode_image("control", 0x11));
  write_file(spaced, mode_image("spaced", 0x22));
  write_file(longest, filled_template(1, 5, 50));

  run_picker(pick_target_modes, {' ', ext(scan_down), ' ', 27});
  EXPECT_EQ(std::vector<std::string>(program.targets, program.targets + program.target_count),
            (std::vector<std::string>{spaced, control}));

  run_picker(pick_source_mode, {' '});
  EXPECT_EQ(program.source_name, spaced);
  EXPECT_EQ(bytes(program.source_image, program.source_image + 518), mode_image("spaced", 0x22));

  run_picker(pick_template_file, {' '});
  EXPECT_EQ(program.template_name, longest);
  EXPECT_EQ(program.window_flags[0], 5);
}

// A target entry reads "?" and "*" as wildcards, so a file whose name holds
// one cannot be picked alone: marking "a?.mod" would clone into "ab.mod"
// too. The target picker leaves such names out and counts them; the source
// and template pickers open the picked name as it stands and list it.
TEST_F(Pickers, TargetPickerListsNoNameThatWouldReachOtherFiles) {
  if (testing_windows_build()) GTEST_SKIP() << "Windows names hold no wildcards";
  for (const char* name : {"a?.mod", "a*.mod", "ab.mod"}) write_file(name, mode_image(name));
  ASSERT_TRUE(run_picker_open(pick_target_modes, {}));
  EXPECT_EQ(screen_text(), framed_screen({{16, 4, target_entry("ab.mod", "ab.mod")},
                                          {14, 20, "   (Pg)Up & (Pg)Down Arrow Keys Select Target Mode   "},
                                          {14, 21, "  [C] or [c] Clears All         [A] or [a] Sets All  "},
                                          {14, 22, "  [SPACE] Toggles Target Mode   <ESC> Exits to Menu  "},
                                          {14, 23, "  Mode Files Not Listed for Their Names: 2  [A] Sets Them Too"}}));
  run_picker(pick_target_modes, {' ', 27});
  EXPECT_EQ(std::vector<std::string>(program.targets, program.targets + program.target_count),
            std::vector<std::string>{"ab.mod"});

  run_picker(pick_source_mode, {' '});
  EXPECT_STREQ(program.source_name, "a*.mod");
}

TEST_F(Pickers, TargetPickerGivesTheUsersScreenBack) {
  make_modes(3);
  use_headless_console({ext(scan_down), ' ', 27});
  set_text_window(5, 5, 60, 12);
  set_text_attribute(0x1E);
  print_at_cursor("%s", "what the menu had drawn");
  set_text_attribute(7);
  std::string before = screen_and_attributes();
  pick_target_modes();
  EXPECT_EQ(screen_and_attributes(), before);
  EXPECT_EQ(program.target_count, 1);
  screen_state s;
  query_screen_state(&s);
  EXPECT_EQ(s.attribute, 7);
  EXPECT_EQ(std::vector<int>({s.left, s.top, s.right, s.bottom}), std::vector<int>({3, 3, 78, 19}));
}

TEST_F(Pickers, MarksSurviveReopeningWithEntryZeroHighlighted) {
  make_modes(3);
  run_picker(pick_target_modes, {ext(scan_down), ' ', ext(scan_down), ' ', ext(scan_up), 27});
  EXPECT_EQ(program.target_count, 2);
  EXPECT_STREQ(program.targets[0], "M01.MOD");
  EXPECT_STREQ(program.targets[1], "M02.MOD");

  ASSERT_TRUE(run_picker_open(pick_target_modes, {}));
  EXPECT_EQ(list_window(),
            list_window_with({target_entry("M00.MOD", "Title 00"), target_entry("M01.MOD", "Title 01", true),
                              target_entry("M02.MOD", "Title 02", true)}));
  EXPECT_EQ(highlighted_rows(), std::vector<int>{2});

  run_picker(pick_target_modes, {ext(scan_down), ' ', 27});
  EXPECT_EQ(program.target_count, 1);
  EXPECT_STREQ(program.targets[0], "M02.MOD");
}

TEST_F(Pickers, EscapeAtOnceLeavesAnEmptyTargetList) {
  make_modes(3);
  copy_to_slot(program.targets[0], "FROM.MOD");
  program.target_count = 1;
  run_picker(pick_target_modes, {27});
  EXPECT_EQ(program.target_count, 0);
  EXPECT_STREQ(program.targets[0], "NONE");
}

// Keys that go down from entry 0 to entry k and press SPACE there.
std::vector<int> space_on(int k) { return std::vector<int>(k, ext(scan_down)) + std::vector<int>{' '}; }

std::vector<std::string> fixture_names(const std::vector<int>& entries) {
  std::vector<std::string> out;
  for (int k : entries) out.push_back(mode_name(k));
  return out;
}

std::vector<std::string> targets_in_state() {
  return std::vector<std::string>(program.targets, program.targets + program.target_count);
}

TEST_F(Pickers, MarkAllGivesThePatternUntilClearedOrAnEntryUnmarked) {
  make_modes(51);
  ASSERT_TRUE(run_picker_open(pick_target_modes, {'A'}));
  std::vector<std::string> all = target_entries(0, 15);
  for (std::string& e : all) e[0] = '\x10';
  EXPECT_EQ(list_window(), list_window_with(all));

  run_picker(pick_target_modes, {27});
  EXPECT_EQ(targets_in_state(), std::vector<std::string>{"*.mod"});

  run_picker(pick_target_modes, {' ', ' ', 27});
  EXPECT_EQ(screens.all_marked, 0);
  EXPECT_EQ(bells_rung(), 1) << "marking entry 0 again would make a 51st target";
  std::vector<int> rest;
  for (int i = 1; i < 51; ++i) rest.push_back(i);
  EXPECT_EQ(targets_in_state(), fixture_names(rest));

  run_picker(pick_target_modes, {'a', 'c', 27});
  EXPECT_EQ(program.target_count, 0);
  EXPECT_STREQ(program.targets[0], "NONE");
}

// Marks far down the list count as much as the first ones; the targets
// follow the list's order, not the order of marking.
TEST_F(Pickers, MarkedEntriesBecomeTargetsInListOrderWhereverTheyStand) {
  make_modes(70);
  run_picker(pick_target_modes, space_on(60) + std::vector<int>{27});
  run_picker(pick_target_modes, space_on(3) + std::vector<int>{27});
  EXPECT_EQ(targets_in_state(), fixture_names({3, 60}));
}

TEST_F(Pickers, AFiftyFirstMarkRingsTheBellAndStaysUnmarked) {
  make_modes(60);
  std::vector<int> fifty;
  for (int i = 0; i < 50; ++i) fifty = fifty + std::vector<int>{' ', ext(scan_down)};
  std::vector<int> first_fifty(50);
  for (int i = 0; i < 50; ++i) first_fifty[i] = i;

  ASSERT_TRUE(run_picker_open(pick_target_modes, fifty + std::vector<int>{' '}));
  EXPECT_EQ(bells_rung(), 1);
  EXPECT_EQ(screen_row(9).substr(15, 48), target_entry(mode_name(50), "Title 50")) << "entry 50 on list row 7";
  add_keys({27});
  pick_target_modes();
  EXPECT_EQ(targets_in_state(), fixture_names(first_fifty));

  // With one mark given back, a mark further down is taken.
  run_picker(pick_target_modes, space_on(10) + std::vector<int>(45, ext(scan_down)) + std::vector<int>{' ', 27});
  EXPECT_EQ(bells_rung(), 0);
  first_fifty.erase(first_fifty.begin() + 10);
  first_fifty.push_back(55);
  EXPECT_EQ(targets_in_state(), fixture_names(first_fifty));
}

// After A, more than 50 entries marked stand for "*.mod"; unmarking one
// of them would leave more marks than targets, so it rings the bell.
TEST_F(Pickers, UnmarkingOneOfMoreThanFiftyAfterMarkAllRingsTheBell) {
  make_modes(52);
  ASSERT_TRUE(run_picker_open(pick_target_modes, {'A', ' '}));
  EXPECT_EQ(bells_rung(), 1);
  EXPECT_EQ(screen_row(4).substr(15, 48), target_entry(mode_name(0), "Title 00", true));
  add_keys({27});
  pick_target_modes();
  EXPECT_EQ(screens.all_marked, 1);
  EXPECT_EQ(targets_in_state(), std::vector<std::string>{"*.mod"});
}

// The scan upgrades legacy templates on disk only: the template in memory
// (the user's CLONE marks) stays as it was until an entry is accepted.
TEST_F(Pickers, TemplateScanUpgradesLegacyTemplatesOnDiskOnly) {
  bytes legacy = filled_template(1, 1, 25);
  legacy[100] = 2;
  write_file("OLD.MCT", legacy);
  auto odd_sized = [](int size) {
    const std::string digits = std::to_string(size);
    return "S" + digits + ".MCT";
  };
  for (int size : {567, 569, 617}) write_file(odd_sized(size), bytes(size, 1));
  write_file("RO.MCT", filled_template(0, 0, 50));
  chmod("RO.MCT", 0444);
  copy_to_slot(program.template_name, "KEEP.MCT");
  std::memset(program.clone_mask, 9, sizeof program.clone_mask);
  for (int16_t& f : program.window_flags) f = 7;

  run_picker(pick_template_file, {27});

  bytes upgraded = read_file("OLD.MCT");
  ASSERT_EQ(upgraded.size(), 618u);
  EXPECT_EQ(bytes(upgraded.begin(), upgraded.begin() + 568), legacy);
  EXPECT_EQ(bytes(upgraded.begin() + 568, upgraded.end()), bytes(50, 0));
  EXPECT_EQ(mask_in_memory(), bytes(mode_size, 9));
  EXPECT_EQ(flags_in_memory(), std::vector<int16_t>(flag_count, 7));
  EXPECT_STREQ(program.template_name, "KEEP.MCT");
  EXPECT_EQ(list_window(), list_window_with({"OLD.MCT"}));
  for (int size : {567, 569, 617}) EXPECT_EQ(file_size(odd_sized(size)), size);

  run_picker(pick_template_file, {' '});
  EXPECT_STREQ(program.template_name, "OLD.MCT");
  EXPECT_EQ(mask_in_memory(), bytes(legacy.begin(), legacy.begin() + 518));
  std::vector<int16_t> flags(50, 0);
  for (int w = 0; w < 25; ++w) flags[w] = static_cast<int16_t>(1 + w);
  EXPECT_EQ(flags_in_memory(), flags);
}

// A legacy template that cannot be upgraded is passed over: its message
// waits for a key, it is not listed, and the menu goes on with the
// template in memory untouched.
TEST_F(Pickers, TemplateScanPassesOverALegacyTemplateItCannotUpgrade) {
  bytes legacy = filled_template(1, 1, 25);
  write_file("LEG.MCT", legacy);
  chmod("LEG.MCT", 0444);
  write_file("A.MCT", filled_template(0, 0, 50));
  std::memset(program.clone_mask, 9, sizeof program.clone_mask);
  for (int16_t& f : program.window_flags) f = 7;

  // The wait, inside the frame: the message after the scan's word, the
  // key's hint where the picker's help will stand.
  ASSERT_TRUE(run_picker_open(pick_template_file, {}));
  EXPECT_EQ(screen_text(), framed_screen({{27, 12, "Scanning Directory ....."},
                                          {3, 13, "Unable to read template file (LEG.MCT). "},
                                          {14, 20, key_hint}}));
  EXPECT_EQ(cursor_col(), 43);
  EXPECT_EQ(cursor_row(), 13);
  forget_list(screens.template_list);

  run_picker(pick_template_file, {'x', 27});

  EXPECT_EQ(keys_left(), 0u) << "a key is awaited after the message";
  EXPECT_EQ(list_window(), list_window_with({"A.MCT"}));
  EXPECT_EQ(read_file("LEG.MCT"), legacy);
  EXPECT_EQ(mask_in_memory(), bytes(mode_size, 9));
  EXPECT_EQ(flags_in_memory(), std::vector<int16_t>(flag_count, 7));
}

TEST_F(Pickers, TemplateAcceptedWithSpaceIsNamedAndLoaded) {
  write_file("A.MCT", filled_template(1, 100, 50));
  write_file("B.MCT", filled_template(0, 200, 50));
  run_picker(pick_template_file, {ext(scan_down), ' '});
  EXPECT_STREQ(program.template_name, "B.MCT");
  EXPECT_EQ(mask_in_memory(), bytes(518, 0));
  EXPECT_EQ(program.window_flags[0], 200);
  EXPECT_EQ(program.window_flags[49], 249);
}

TEST_F(Pickers, TemplateGoneSinceTheScanShowsTheMessageAndKeepsTheData) {
  write_file("A.MCT", filled_template(1, 100, 50));
  run_picker(pick_template_file, {27});
  unlink("A.MCT");
  std::memset(program.clone_mask, 2, sizeof program.clone_mask);
  run_picker(pick_template_file, {' ', 'x'});
  EXPECT_EQ(keys_left(), 0u) << "a key is awaited after the message";
  // The wait in place of the list and its help: the message, the key's hint.
  EXPECT_EQ(screen_text(),
            framed_screen({{3, 4, "     Unable to read mode template file A.MCTx"}, {14, 20, key_hint}}));
  EXPECT_EQ(cell_attr(8, 4), 7);
  EXPECT_STREQ(program.template_name, "A.MCT");
  EXPECT_EQ(mask_in_memory(), bytes(518, 2));
  EXPECT_EQ(flags_in_memory(), std::vector<int16_t>(50, 0));
}

TEST_F(Pickers, SourceAcceptedIsLoadedAndOneGoneSinceTheScanKeepsTheImage) {
  write_file("M00.MOD", mode_image("first", 0x11));
  write_file("M01.MOD", mode_image("second", 0x22));
  run_picker(pick_source_mode, {' '});
  EXPECT_STREQ(program.source_name, "M00.MOD");
  EXPECT_EQ(bytes(program.source_image, program.source_image + 518), mode_image("first", 0x11));

  unlink("M01.MOD");
  // The menu redraws as soon as the picker returns: the message stays
  // until a key is pressed, or the user would never learn that the source
  // named on item 5 was not loaded.
  run_picker(pick_source_mode, {ext(scan_down), ' ', 'x'});
  EXPECT_EQ(keys_left(), 0u) << "a key is awaited after the message";
  EXPECT_STREQ(program.source_name, "M01.MOD");
  EXPECT_EQ(bytes(program.source_image, program.source_image + 518), mode_image("first", 0x11));
  EXPECT_EQ(screen_text(), framed_screen({{3, 4, "Unable to read mode source file M01.MODx"}, {14, 20, key_hint}}));
}

TEST_F(Pickers, EscapeLeavesTheChoiceAndSpaceOnAnEmptyListDoesNothing) {
  copy_to_slot(program.template_name, "KEEP.MCT");
  run_picker(pick_template_file, {' ', 27});
  write_file("A.MCT", filled_template(1, 1, 50));
  run_picker(pick_template_file, {ext(scan_down), 27});
  EXPECT_STREQ(program.template_name, "KEEP.MCT");
  EXPECT_EQ(mask_in_memory(), bytes(518, 0));
  EXPECT_EQ(screens.template_list.count, 1) << "the empty list was scanned again";
}

}  // namespace
