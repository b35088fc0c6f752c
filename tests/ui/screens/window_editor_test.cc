// The template window editor as a person meets it: whole screens on the
// headless console, the paging and selection keys, the marks that set the
// clone mask, and the value keys.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/formats/template_windows.h"
#include "core/state/program_state.h"
#include "headless_console.h"
#include "screen_fixture.h"
#include "test_support.h"
#include "ui/console/console.h"
#include "ui/screens/screens_record.h"
#include "ui/screens/window_editor.h"
#include "ui/screens/window_values.h"

namespace {

const char* const names[window_count] = {
    "Windows, Spot Planes, Quality",
    "Axis Indicator",
    "Full Screen Tower View",
    "Titles on Windows",
    "Shader",
    "Stars",
    "Clouds",
    "Winds",
    "Ground Texture",
    "Crash Detect",
    "Sound",
    "Pause",
    "Auto Coordination",
    "Smoke Trail",
    "Control Position Indicator",
    "Realism (& effects)",
    "Reliability",
    "Control Panel Instruments",
    "Mouse Sensitivities",
    "Joystick Sensitivities",
    "Keyboard Sensitivities",
    "Air Traffic Control Comm.",
    "Elevator Trim",
    "Control Positions",
    "NAV 1 Frequency",
    "NAV 2 Frequency",
    "OBI 1 Radial",
    "OBI 2 Radial",
    "COM Radio Frequency",
    "ADF Frequency Code",
    "Transponder Code",
    "Nav / Inst Lights",
    "Magnetos",
};

// The value text each window shows for the fixture source mode.
const char* const fixture_values[window_count] = {
    "",    "Big V", "On",     "On",     "Off",  "On",   "",       "",    "Sml Rect", "Detect", "On",
    "Off", "On",    "Off",    "Off",    " 57%", "100%", "",       "",    "",         "",       "On",
    "",    "",      "110.50", "113.90", "045",  "270",  "121.90", "350", "1200",     "Off",    "Both",
};

const char* const heading = "Source Mode = mode1.mod ";
const char* const fixture_title = "Dusk approach, runway 36";

void put_text(int offset, const char* text) { std::memcpy(program.source_image + offset, text, std::strlen(text)); }

// The window flags the screens should show: set with the program's flags,
// never read back from them, so a key that changes a flag unasked shows.
int16_t shown_flags[window_count];

void set_flag(int window, int16_t flag) {
  program.window_flags[window] = flag;
  shown_flags[window] = flag;
}

// A source mode with realistic settings, windows 2 and 24 marked CLONE.
void load_fixture() {
  bytes image = mode_image(fixture_title);
  std::memcpy(program.source_image, image.data(), mode_size);
  const std::pair<int, int> settings[] = {
      {178, 0}, {180, 1}, {182, 1}, {184, 0}, {186, 1},   {188, 2},  {189, 1}, {190, 1}, {191, 0},
      {193, 1}, {194, 1}, {196, 0}, {198, 1}, {297, 100}, {299, 57}, {513, 0}, {514, 3},
  };
  for (auto [offset, value] : settings) program.source_image[offset] = static_cast<uint8_t>(value);
  put_text(341, "121.90");
  put_text(349, "110.50");
  put_text(357, "113.90");
  put_text(363, "045");
  put_text(373, "270");
  put_text(383, "1200");
  put_text(389, "350");
  std::strcpy(program.source_name, "mode1.mod");
  std::memset(shown_flags, 0, sizeof shown_flags);
  set_flag(2, 1);
  set_flag(24, 1);
}

std::string expected_line(int window, const char* value) {
  std::string line = names[window];
  line.resize(32, ' ');
  line += value;
  line.resize(44, ' ');
  int16_t flag = shown_flags[window];
  line += flag == 1 ? "CLONE            " : flag == 0 ? "          NOCLONE" : std::string(17, ' ');
  return line;
}

// The texts the editor should show inside its frame.
std::vector<placed_text> editor_texts(int top, const std::string& title, const char* const values[window_count]) {
  std::vector<placed_text> texts = {{10, 5, heading}, {41, 5, title}};
  for (int i = 0; i < 11; ++i) texts.push_back({10, 7 + i, expected_line(top + i, values[top + i])});
  texts.push_back({14, 20, " <- = CLONE    -> = NOCLONE      <ESC> Exits to Menu "});
  texts.push_back({14, 22, "    (Pg)Up & (Pg)Down Arrow Keys Select Parameter    "});
  return texts;
}

// The whole screen the editor should show.
std::string editor_screen(int top, const std::string& title, const char* const values[window_count]) {
  return framed_screen(editor_texts(top, title, values));
}

// Every cell in attribute 7 but the 61 cells of the bar on the given row.
void expect_bar_on_row(int bar_row) {
  for (int row = 1; row <= screen_height; ++row)
    for (int col = 1; col <= screen_width; ++col) {
      int want = row == bar_row && col >= 10 && col <= 70 ? 0x70 : 7;
      if (cell_attr(col, row) != want) {
        ADD_FAILURE() << "attribute at column " << col << ", row " << row << ": " << cell_attr(col, row);
        return;
      }
    }
}

void expect_editor_screen(int top, int selection, const char* const values[] = fixture_values) {
  EXPECT_EQ(screens.editor_top, top);
  EXPECT_EQ(screens.editor_selection, selection);
  EXPECT_EQ(screen_text(), editor_screen(top, fixture_title, values));
  expect_bar_on_row(selection - top + 7);
}

void run_editor(std::vector<int> script) {
  script.push_back(key_escape);
  use_headless_console(script);
  edit_template_windows();
  EXPECT_EQ(keys_left(), 0u);
}

class WindowEditor : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    load_fixture();
  }
};

TEST_F(WindowEditor, FirstPageShowsNamesValuesAndStatus) {
  run_editor({});
  expect_editor_screen(0, 0);
  screen_state state;
  query_screen_state(&state);
  EXPECT_EQ(state.attribute, 0x70);
  EXPECT_EQ((std::vector<int>{state.left, state.top, state.right, state.bottom}), (std::vector<int>{3, 3, 78, 23}));
}

struct paging_case {
  int top, selection;
  std::vector<int> script;
  int want_top, want_selection;
};

TEST_F(WindowEditor, SelectionKeysMoveTheBarAndThePages) {
  const paging_case cases[] = {
      {0, 0, {0, scan_up}, 0, 0},
      {22, 32, {0, scan_down}, 22, 32},
      {0, 5, {0, scan_pgup}, 0, 5},
      {22, 27, {0, scan_pgdn}, 22, 27},
      {0, 5, {0, scan_pgdn}, 11, 16},
      {11, 16, {0, scan_pgdn}, 22, 27},
      {11, 16, {0, scan_pgup}, 0, 5},
      {11, 21, {0, scan_pgdn}, 22, 32},
      {22, 22, {0, scan_pgdn}, 22, 22},
      {11, 11, {0, scan_pgup}, 0, 0},
      {0, 10, {0, scan_pgup}, 0, 10},
      {11, 11, {0, scan_up}, 0, 10},
      {11, 21, {0, scan_down}, 22, 22},
      {0, 10, {0, scan_down}, 11, 11},
      {22, 22, {0, scan_up}, 11, 21},
      {0, 3, {0, scan_down, 0, scan_down, 0, scan_up}, 0, 4},
      {0, 3, {0, scan_end}, 22, 32},
      {22, 30, {0, scan_home}, 0, 0},
      // keys go by code alone: the capitals act as the extended keys
      {0, 3, keys("PPH"), 0, 4},
      {0, 5, keys("Q"), 11, 16},
      {11, 16, keys("I"), 0, 5},
      {0, 0, keys("O"), 22, 32},
      {22, 32, keys("G"), 0, 0},
  };
  for (const paging_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.top << "/" << c.selection);
    screens.editor_top = static_cast<int16_t>(c.top);
    screens.editor_selection = static_cast<int16_t>(c.selection);
    run_editor(c.script);
    expect_editor_screen(c.want_top, c.want_selection);
  }
}

// A flag that is neither CLONE nor NOCLONE leaves the line without a status
// and shorter than the others; the row must not keep the status that the
// line of the page before showed there.
TEST_F(WindowEditor, LineWithoutStatusShowsBlanksAfterPaging) {
  set_flag(10, 2);
  set_flag(21, 0);
  set_flag(0, -1);
  set_flag(11, 0);
  screens.editor_top = 11;
  screens.editor_selection = 11;
  run_editor({0, scan_pgup});
  expect_editor_screen(0, 0);
}

TEST_F(WindowEditor, ReopensOnThePageAndLineLeft) {
  run_editor({0, scan_end, 0, scan_up, 0, scan_up, 0, scan_up, 0, scan_up, 0, scan_up});
  EXPECT_EQ(screens.editor_selection, 27);
  use_headless_console({});  // a fresh blank screen, as the menu would leave it redrawn
  run_editor({});
  expect_editor_screen(22, 27);
}

struct title_case {
  std::vector<int> bytes;  // from offset 23 on
  std::string shown;       // from screen column 41 of row 5 on
};

TEST_F(WindowEditor, TitleRunsWhileTheBytesArePrintable) {
  const title_case cases[] = {
      {{'D', 'a', 'w', 'n', 1, 'x'}, "Dawn"},
      {{'L', 'o', 'w', 127, 128, 'x'}, "Low\x7F"},
      {{200, 'A'}, ""},
      {{31, 'A'}, ""},
  };
  for (const title_case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::memset(program.source_image + 23, 0, 30);
    for (size_t i = 0; i < c.bytes.size(); ++i) program.source_image[23 + i] = static_cast<uint8_t>(c.bytes[i]);
    run_editor({});
    EXPECT_EQ(screen_text(), editor_screen(0, c.shown, fixture_values));
  }
}

TEST_F(WindowEditor, TitlePrintableBeyondItsThirtyBytesRunsOn) {
  // 40 printable bytes, offsets 23..62: the window's row is full after 38
  // and the last two wrap to the start of the next row.
  std::string long_title = "Forty printable bytes, well past the end";
  ASSERT_EQ(long_title.size(), 40u);
  put_text(23, long_title.c_str());
  program.source_image[63] = 0;
  run_editor({});
  std::vector<placed_text> want = editor_texts(0, long_title.substr(0, 38), fixture_values);
  want.push_back({3, 6, long_title.substr(38)});
  EXPECT_EQ(screen_text(), framed_screen(want));

  // printable to the end of the image, and the clone mask behind it in
  // memory printable too: 495 characters, ending on row 12, column 3
  std::memset(program.source_image + 23, 'z', mode_size - 23);
  std::memset(program.clone_mask, 'q', mode_size);
  run_editor({});
  EXPECT_EQ(screen_row(5).substr(9, 24), heading);
  EXPECT_EQ(screen_row(5).substr(40, 38), std::string(38, 'z'));
  EXPECT_EQ(screen_row(6).substr(2, 76), std::string(76, 'z'));
  EXPECT_EQ(screen_row(11).substr(2, 7), std::string(7, 'z'));
  EXPECT_EQ(screen_row(12).substr(2, 7), "z      ");
  for (int row = 1; row <= screen_height; ++row) EXPECT_EQ(screen_row(row).find('q'), std::string::npos);
}

// A digit byte below 32 shows as its glyph, one cell, never acted on: 7,
// 8, 10 and 13 neither ring nor move the cursor, and a 0, which would end
// the line early (leaving the previous page's text, status included, on
// the row), shows as the blank that is its glyph. The line keeps its
// columns.
TEST_F(WindowEditor, ControlBytesInDigitFieldsShowAsTheirGlyphs) {
  const std::pair<int, int> bytes[] = {{349, 0}, {341 + 1, 7}, {384 + 2, 8}, {389 + 1, 10}, {363 + 2, 13}};
  for (auto [offset, value] : bytes) program.source_image[offset] = static_cast<uint8_t>(value);
  const char* values[window_count];
  std::copy(std::begin(fixture_values), std::end(fixture_values), values);
  values[24] = " 10.50";
  values[28] =
      "1\x07"
      "1.90";
  values[30] = "120\x08";
  values[29] =
      "3\x0A"
      "0";
  values[26] = "04\x0D";
  run_editor({0, scan_end});
  expect_editor_screen(22, 32, values);
  EXPECT_EQ(bells_rung(), 0);
}

// Digit bytes from 128 up show one glyph each, also where they form a
// character in UTF-8 (D1 9B), so the status keeps its column.
TEST_F(WindowEditor, HighBytesInDigitFieldsShowOneGlyphEach) {
  put_text(341, "1\xD1\x9B.85");
  put_text(349, "\xC3\xA9\x80.\xFF\x7F");
  const char* values[window_count];
  std::copy(std::begin(fixture_values), std::end(fixture_values), values);
  values[28] = "1\xD1\x9B.85";
  values[24] = "\xC3\xA9\x80.\xFF\x7F";
  run_editor({0, scan_end});
  expect_editor_screen(22, 32, values);
}

// Offsets that belong to no window, as inclusive ranges.
bool in_no_window(int k) {
  const std::pair<int, int> ranges[] = {
      {0, 53},    {83, 109},  {119, 125}, {139, 165}, {181, 181}, {183, 183}, {185, 185}, {187, 187}, {195, 195},
      {197, 197}, {199, 214}, {218, 219}, {221, 232}, {237, 240}, {298, 298}, {300, 300}, {332, 334}, {337, 337},
      {339, 340}, {344, 344}, {347, 347}, {352, 352}, {355, 355}, {360, 360}, {366, 366}, {371, 371}, {376, 376},
      {381, 381}, {387, 387}, {392, 409}, {411, 471}, {478, 479}, {482, 491}, {496, 512}, {515, 517},
  };
  if (k >= 302 && k <= 330 && k % 2 == 0) return true;
  for (auto [first, last] : ranges)
    if (k >= first && k <= last) return true;
  return false;
}

std::vector<int> select_window(int window) {
  std::vector<int> script = {0, scan_home};
  for (int i = 0; i < window; ++i) script.insert(script.end(), {0, scan_down});
  return script;
}

TEST_F(WindowEditor, MarksSetAndClearExactlyTheWindowsMaskBytes) {
  const int set_sizes[window_count] = {74, 1, 1, 1, 1, 1, 26, 32, 1, 1, 1, 1, 1, 1, 1, 2, 1,
                                       11, 4, 9, 3, 1, 2, 6,  5,  5, 6, 6, 5, 3, 4, 1, 1};
  for (int w = 0; w < window_count; ++w) {
    SCOPED_TRACE(testing::Message() << "window " << w);
    std::memset(program.clone_mask, 5, mode_size);
    run_editor(select_window(w) + std::vector<int>{0, scan_left});
    EXPECT_EQ(program.window_flags[w], 1);
    int ones = 0;
    for (int k = 0; k < mode_size; ++k) {
      ones += program.clone_mask[k] == 1;
      if (program.clone_mask[k] == 1) {
        EXPECT_FALSE(in_no_window(k)) << k;
      }
    }
    EXPECT_EQ(ones, set_sizes[w]);
    window_bytes set = window_byte_set(w);
    for (int i = 0; i < set.count; ++i) EXPECT_EQ(program.clone_mask[set.offsets[i]], 1);

    add_keys({0, scan_right, key_escape});
    edit_template_windows();
    EXPECT_EQ(program.window_flags[w], 0);
    for (int k = 0; k < mode_size; ++k) {
      bool in_set = false;
      for (int i = 0; i < set.count; ++i) in_set |= set.offsets[i] == k;
      ASSERT_EQ(program.clone_mask[k], in_set ? 0 : 5) << k;
    }
  }
}

TEST_F(WindowEditor, MarksShowAtOnceInTheBar) {
  std::vector<int> script = select_window(24);
  script.insert(script.end(), {0, scan_right});
  run_editor(script);
  ASSERT_EQ(program.window_flags[24], 0);
  shown_flags[24] = 0;
  expect_editor_screen(22, 24);
  std::string before = screen_text();
  add_keys({'K', key_escape});  // K is Left
  edit_template_windows();
  ASSERT_EQ(program.window_flags[24], 1);
  shown_flags[24] = 1;
  expect_editor_screen(22, 24);
  EXPECT_EQ(program.clone_mask[349], 1);
  EXPECT_EQ(program.clone_mask[352], 0);
  // Left again on a CLONE window: nothing visible changes
  std::string marked = screen_text();
  EXPECT_NE(marked, before);
  add_keys({0, scan_left, key_escape});
  edit_template_windows();
  EXPECT_EQ(screen_text(), marked);
}

TEST_F(WindowEditor, RandomMarksFromAnEmptyTemplateLeaveOtherBytesAlone) {
  std::memset(program.window_flags, 0, sizeof program.window_flags);
  std::mt19937 random(20240517);
  const int moves[] = {scan_up, scan_down, scan_pgup, scan_pgdn, scan_home, scan_end, scan_left, scan_right};
  std::vector<int> script;
  for (int i = 0; i < 2000; ++i) script.insert(script.end(), {0, moves[random() % 8]});
  run_editor(script);
  for (int k = 0; k < mode_size; ++k)
    if (in_no_window(k)) {
      ASSERT_EQ(program.clone_mask[k], 0) << k;
    }
  int marked = 0;
  for (int w = 0; w < window_count; ++w) {
    window_bytes set = window_byte_set(w);
    marked += program.window_flags[w];
    for (int i = 0; i < set.count; ++i) ASSERT_EQ(program.clone_mask[set.offsets[i]], program.window_flags[w]);
  }
  EXPECT_GT(marked, 0);
  EXPECT_LT(marked, window_count);
}

TEST_F(WindowEditor, ValueKeysStepTheSelectedWindowAndReprintItsLine) {
  const char* values[window_count];
  std::copy(std::begin(fixture_values), std::end(fixture_values), values);
  values[24] = "117.05";
  values[15] = " 58%";
  values[4] = "On";
  // NAV 1 from 110.50: "=" 110.55, seven "+" 117.55, "+" wraps to 108.55,
  // "_" back to 117.55, blanks change nothing, ten "-" 117.05
  std::vector<int> script = select_window(24) + keys("=++++++++_  ----------");
  run_editor(script);
  expect_editor_screen(22, 24, values);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(program.source_image) + 349, 6), "117.05");

  add_keys(select_window(15) + std::vector<int>{'+', 0, scan_pgup, ' ', 0, scan_down, key_escape});
  edit_template_windows();
  expect_editor_screen(0, 5, values);
  EXPECT_EQ(program.source_image[299], 58);
  EXPECT_EQ(program.source_image[184], 1);
}

// On a plain stream whose input has ended no ESC can come: the editor
// leaves as if it had, instead of reading the end over and over.
TEST_F(WindowEditor, EndOfInputLeavesTheEditor) {
  use_captured_stream({'=', 0, scan_left});
  edit_template_windows();
  EXPECT_EQ(program.window_flags[0], 1);
  EXPECT_EQ(program.clone_mask[54], 1);
  take_captured_output();
}

}  // namespace
