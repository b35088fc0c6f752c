#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "headless_console.h"
#include "screen_fixture.h"
#include "ui/console/console.h"
#include "ui/console/name_text.h"
#include "ui/console/shown_cells.h"

namespace {

using namespace std::string_literals;

std::string blank_row() { return std::string(80, ' '); }

// A row of the screen with text placed at a column.
std::string row_with(int col, const std::string& text) {
  std::string row = blank_row();
  row.replace(col - 1, text.size(), text);
  return row;
}

struct output_case {
  const char* name;
  int window[4];
  int start_x, start_y;
  std::string text;
  // Expected: rows of the screen that hold text (all others blank), the
  // absolute cursor afterwards, and the bells rung.
  std::vector<std::pair<int, std::string>> rows;
  int cursor_col, cursor_row;
  int bells;
};

TEST(ConsoleOutput, CasesOfTheOutputRules) {
  const std::vector<output_case> cases = {
      {"wraps past the right edge",
       {1, 1, 80, 25},
       79,
       1,
       "abc",
       {{1, row_with(79, "ab")}, {2, row_with(1, "c")}},
       2,
       2,
       0},
      {"line break goes to column 1 of the next row",
       {1, 1, 80, 25},
       5,
       3,
       "ab\ncd",
       {{3, row_with(5, "ab")}, {4, row_with(1, "cd")}},
       3,
       4,
       0},
      {"carriage return goes to column 1", {1, 1, 80, 25}, 4, 2, "abc\rX", {{2, row_with(1, "X  abc")}}, 2, 2, 0},
      {"backspace moves left, stops at column 1, erases nothing",
       {1, 1, 80, 25},
       1,
       1,
       "ab\b\b\bX",
       {{1, row_with(1, "Xb")}},
       2,
       1,
       0},
      {"bell writes nothing", {1, 1, 80, 25}, 3, 1, "a\ab", {{1, row_with(3, "ab")}}, 5, 1, 1},
      {"a zero writes nothing", {1, 1, 80, 25}, 1, 1, "ab\0cd"s, {{1, row_with(1, "abcd")}}, 5, 1, 0},
      {"in a window: wrap and line break stay inside",
       {11, 6, 14, 8},
       1,
       1,
       "abcdef\ngh",
       {{6, row_with(11, "abcd")}, {7, row_with(11, "ef")}, {8, row_with(11, "gh")}},
       13,
       8,
       0},
      {"writing the bottom-right cell of a window scrolls it",
       {11, 6, 14, 7},
       1,
       1,
       "abcdefgh",
       {{6, row_with(11, "efgh")}},
       11,
       7,
       0},
      {"a line break on the bottom row scrolls", {11, 6, 14, 7}, 1, 2, "ab\n", {{6, row_with(11, "ab")}}, 11, 7, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    use_headless_console({});
    set_text_window(c.window[0], c.window[1], c.window[2], c.window[3]);
    move_cursor(c.start_x, c.start_y);
    for (unsigned char ch : c.text) put_char(ch);
    for (int row = 1; row <= 25; ++row) {
      std::string want = blank_row();
      for (const auto& [r, text] : c.rows)
        if (r == row) want = text;
      EXPECT_EQ(screen_row(row), want) << "row " << row;
    }
    EXPECT_EQ(cursor_col(), c.cursor_col);
    EXPECT_EQ(cursor_row(), c.cursor_row);
    EXPECT_EQ(bells_rung(), c.bells);
  }
}

TEST(ConsoleOutput, PrintStopsAtAZeroProducedByTheFormat) {
  use_headless_console({});
  print_at_cursor("ab%cde%s", 0, "fg");
  EXPECT_EQ(screen_row(1), row_with(1, "ab"));
  EXPECT_EQ(cursor_col(), 3);
}

TEST(ConsoleOutput, ScrollAtTheBottomRightOfTheWholeScreen) {
  use_headless_console({});
  print_at_cursor("first");
  move_cursor(1, 2);
  print_at_cursor("second");
  set_text_attribute(0x70);
  move_cursor(80, 25);
  put_char('Z');
  EXPECT_EQ(screen_row(1), row_with(1, "second"));
  EXPECT_EQ(screen_row(24), row_with(80, "Z"));
  EXPECT_EQ(screen_row(25), blank_row());
  EXPECT_EQ(cell_attr(1, 25), 0x70);  // the new row is blank in the current attribute
  EXPECT_EQ(cursor_col(), 1);
  EXPECT_EQ(cursor_row(), 25);
}

TEST(ConsoleOutput, TextTakesTheCurrentAttribute) {
  use_headless_console({});
  set_text_attribute(0x70);
  print_at_cursor("%s", "ab");
  set_text_attribute(7);
  print_at_cursor("c");
  EXPECT_EQ(cell_attr(1, 1), 0x70);
  EXPECT_EQ(cell_attr(2, 1), 0x70);
  EXPECT_EQ(cell_attr(3, 1), 7);
}

TEST(ConsoleWindow, MoveCursorOutsideTheWindowIsIgnored) {
  use_headless_console({});
  set_text_window(11, 6, 20, 8);
  move_cursor(3, 2);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 1}, {11, 1}, {1, 0}, {1, 4}, {-1, -1}}) move_cursor(x, y);
  put_char('q');
  EXPECT_EQ(cell_char(13, 7), 'q');
}

TEST(ConsoleWindow, InvalidWindowsAreIgnored) {
  const int bad[][4] = {{0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25}, {1, 1, 80, 26},
                        {6, 1, 5, 25},  {1, 6, 80, 5},  {-3, 1, 4, 2}};
  for (const auto& w : bad) {
    use_headless_console({});
    set_text_window(11, 6, 20, 8);
    move_cursor(4, 3);
    set_text_window(w[0], w[1], w[2], w[3]);
    screen_state s;
    query_screen_state(&s);
    EXPECT_EQ((std::vector<int>{s.left, s.top, s.right, s.bottom, s.cursor_x, s.cursor_y}),
              (std::vector<int>{11, 6, 20, 8, 4, 3}))
        << w[0] << "," << w[1] << "," << w[2] << "," << w[3];
  }
}

TEST(ConsoleWindow, ClearFillsOnlyTheWindowAndHomesTheCursor) {
  use_headless_console({});
  for (int row = 1; row <= 25; ++row) {
    move_cursor(1, row);
    print_at_cursor("%s", std::string(row == 25 ? 79 : 80, 'x').c_str());
  }
  set_text_window(3, 2, 5, 3);
  set_text_attribute(0x70);
  move_cursor(2, 2);
  clear_text_window();
  EXPECT_EQ(screen_row(2), "xx   " + std::string(75, 'x'));
  EXPECT_EQ(cell_attr(3, 2), 0x70);
  EXPECT_EQ(cell_attr(6, 2), 7);
  EXPECT_EQ(screen_row(4), std::string(80, 'x'));
  EXPECT_EQ(cursor_col(), 3);
  EXPECT_EQ(cursor_row(), 2);
}

TEST(ConsoleState, QueryFillsTheElevenBytes) {
  static_assert(sizeof(screen_state) == 11);
  use_headless_console({});
  set_text_window(11, 6, 20, 8);
  move_cursor(3, 2);
  set_text_attribute(0x70);
  screen_state s;
  query_screen_state(&s);
  const uint8_t want[11] = {11, 6, 20, 8, 0x70, 7, 3, 25, 80, 3, 2};
  EXPECT_EQ(std::memcmp(&s, want, 11), 0);
}

TEST(ConsoleState, SaveAndRestoreARectangle) {
  use_headless_console({});
  move_cursor(3, 4);
  print_at_cursor("abcdefgh");
  set_text_attribute(0x70);
  move_cursor(3, 5);
  print_at_cursor("ABCDEFGH");
  std::string before = screen_text();

  std::vector<uint8_t> buf(8 * 2 * 2 + 2, 0xEE);
  save_screen_rect(3, 4, 10, 5, buf.data());
  EXPECT_EQ((std::vector<uint8_t>(buf.begin(), buf.begin() + 4)), (std::vector<uint8_t>{'a', 7, 'b', 7}));
  EXPECT_EQ(buf[16], 'A');
  EXPECT_EQ(buf[17], 0x70);
  EXPECT_EQ(buf[32], 0xEE);  // nothing past the rectangle

  set_text_window(2, 3, 20, 10);  // the rectangle stays absolute
  set_text_attribute(7);
  clear_text_window();
  restore_screen_rect(3, 4, 10, 5, buf.data());
  EXPECT_EQ(screen_text(), before);
  EXPECT_EQ(cell_attr(3, 5), 0x70);
  EXPECT_EQ(cell_attr(3, 4), 7);

  std::vector<uint8_t> untouched(4000, 0xEE);
  save_screen_rect(0, 1, 80, 25, untouched.data());
  save_screen_rect(1, 1, 80, 26, untouched.data());
  save_screen_rect(5, 1, 4, 25, untouched.data());
  EXPECT_EQ(untouched, std::vector<uint8_t>(4000, 0xEE));
  restore_screen_rect(1, 1, 81, 25, untouched.data());
  EXPECT_EQ(screen_text(), before);
}

TEST(ConsoleState, VideoModeClearsOnlyOnAChange) {
  use_headless_console({});
  print_at_cursor("keep");
  set_text_window(11, 6, 20, 8);
  set_text_attribute(0x70);
  set_video_mode(colour_text_mode);  // the mode it is in: window and attribute reset, no clear
  screen_state s;
  query_screen_state(&s);
  EXPECT_EQ((std::vector<int>{s.left, s.top, s.right, s.bottom, s.attribute, s.video_mode}),
            (std::vector<int>{1, 1, 80, 25, 7, 3}));
  EXPECT_EQ(screen_row(1), row_with(1, "keep"));

  set_text_window(11, 6, 20, 8);
  for (int mode : {4, 5, 6, 8, -1, 255}) set_video_mode(mode);  // refused
  query_screen_state(&s);
  EXPECT_EQ(s.left, 11);
  EXPECT_EQ(s.video_mode, 3);

  set_video_mode(grey_text_mode);
  query_screen_state(&s);
  EXPECT_EQ(s.video_mode, 2);
  EXPECT_EQ(s.left, 1);
  EXPECT_EQ(screen_row(1), blank_row());
}

TEST(ConsoleFrame, TheWholeScreenFrame) {
  use_headless_console({});
  print_at_cursor("old text everywhere");
  set_text_attribute(0x70);
  draw_double_frame(1, 1, 80, 25);
  EXPECT_EQ(screen_text(), framed_screen());
  EXPECT_EQ(cell_attr(2, 2), 0x70);
  EXPECT_EQ(cell_attr(80, 25), 0x70);  // cleared in the current attribute
}

TEST(ConsoleFrame, RelativeToTheActiveWindow) {
  use_headless_console({});
  set_text_window(11, 6, 20, 10);
  draw_double_frame(1, 1, 10, 5);
  EXPECT_EQ(screen_row(7), row_with(12, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xBB"));
  EXPECT_EQ(screen_row(8), row_with(12, "\xBA      \xBA"));
  EXPECT_EQ(screen_row(9), row_with(12, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xBC"));
  EXPECT_EQ(screen_row(10), blank_row());
}

TEST(ConsoleKeys, ExtendedKeyArrivesAsZeroThenItsScanCode) {
  use_headless_console({ext(scan_up), 'a', ext(scan_f1 + 9)});
  EXPECT_EQ(read_key(), 0);
  EXPECT_EQ(read_key(), scan_up);
  EXPECT_EQ(read_key(), 'a');
  EXPECT_EQ(read_key(), 0);
  EXPECT_EQ(read_key(), 68);
  EXPECT_THROW(read_key(), script_exhausted);
}

TEST(ConsoleKeys, EchoShowsTheKeyButNotTheZeroOfAnExtendedKey) {
  use_headless_console({'x', ext(scan_up), '\b', 'y'});
  EXPECT_EQ(read_key_echo(), 'x');
  EXPECT_EQ(read_key_echo(), 0);
  EXPECT_EQ(cursor_col(), 2);
  EXPECT_EQ(read_key_echo(), scan_up);  // the scan code is an ordinary key: 'H'
  EXPECT_EQ(read_key_echo(), '\b');
  EXPECT_EQ(read_key_echo(), 'y');
  EXPECT_EQ(screen_row(1), row_with(1, "xy"));
}

TEST(ConsoleKeys, WaitAddsSeconds) {
  use_headless_console({});
  wait_seconds(2);
  wait_seconds(3);
  EXPECT_EQ(seconds_waited(), 5);
}

TEST(PlainStream, BytesBecomePrintableText) {
  use_captured_stream({});
  print_at_cursor("a\x01\x1b[31m\xC9\xCD\n\r\b\a\x7f\x9b~");
  EXPECT_EQ(take_captured_output(),
            "a\xE2\x98\xBA\xE2\x86\x90[31m\xE2\x95\x94\xE2\x95\x90\n\r\b\a\xE2\x8C\x82\xC2\xA2~");
  EXPECT_EQ(bells_rung(), 1);
  EXPECT_EQ(take_captured_output(), "");
}

// A name brought in by %s never acts as a control: its line break, carriage
// return, backspace and bell show as glyphs, on the stream and on the screen.
TEST(PlainStream, TextOfAConversionShowsAsGlyphs) {
  use_captured_stream({});
  print_at_cursor("[%s]\n", "a\n\r\b\a\x1b");
  EXPECT_EQ(take_captured_output(), "[a\xE2\x97\x99\xE2\x99\xAA\xE2\x97\x98\xE2\x80\xA2\xE2\x86\x90]\n");
  EXPECT_EQ(bells_rung(), 0);

  use_headless_console({});
  print_at_cursor("[%s]", "a\n\r\b\a");
  EXPECT_EQ(screen_row(1), row_with(1, "[a\n\r\b\a]"));
  EXPECT_EQ(cursor_col(), 8);
  EXPECT_EQ(bells_rung(), 0);
}

// A name that is valid UTF-8 shows as its characters: on the stream as its
// own UTF-8, on the screen as the code page 437 character or "?". Controls
// (C0, DEL, C1 in UTF-8) and bytes that are not valid UTF-8 stay glyphs.
TEST(PlainStream, NamesInUtf8ShowAsTheirCharacters) {
  const struct {
    const char* name;
    std::string stream;  // on the captured (UTF-8) stream
    std::string screen;  // the cells on the full screen
  } cases[] = {
      {"\xC3\xA9t\xC3\xA9.mod", "\xC3\xA9t\xC3\xA9.mod", "\x82t\x82.mod"},
      {"\xE2\x82\xAC\xF0\x9F\x9B\xA9", "\xE2\x82\xAC\xF0\x9F\x9B\xA9", "??"},  // no such code
      {"\xCE\xB1\xE2\x95\x94", "\xCE\xB1\xE2\x95\x94", "\xE0\xC9"},            // alpha, frame corner
      {"\xE9t\xE9", "\xCE\x98t\xCE\x98", "\xE9t\xE9"},                         // Latin-1: glyphs
      {"\xC2\x9B"
       "1m",
       "\xE2\x94\xAC\xC2\xA2"
       "1m",
       "\xC2\x9B"
       "1m"},                                                                            // C1 CSI in UTF-8
      {"\xC0\xAF", "\xE2\x94\x94\xC2\xBB", "\xC0\xAF"},                                  // overlong "/"
      {"\xED\xA0\x80", "\xCF\x86\xC3\xA1\xC3\x87", "\xED\xA0\x80"},                      // a surrogate
      {"\xE2\x82", "\xCE\x93\xC3\xA9", "\xE2\x82"},                                      // cut short
      {"\xF4\x90\x80\x80", "\xE2\x8C\xA0\xC3\x89\xC3\x87\xC3\x87", "\xF4\x90\x80\x80"},  // past U+10FFFF
  };
  for (const auto& c : cases) {
    use_captured_stream({});
    print_at_cursor("%s", c.name);
    EXPECT_EQ(take_captured_output(), c.stream) << c.name;
    use_headless_console({});
    print_at_cursor("[%s]", c.name);
    EXPECT_EQ(screen_row(1), row_with(1, "[" + c.screen + "]")) << c.name;
    EXPECT_EQ(cursor_col(), static_cast<int>(c.screen.size()) + 3) << c.name;
    EXPECT_EQ(name_width(c.name), static_cast<int>(c.screen.size())) << c.name;
  }
}

TEST(ConsoleOutput, FormatsWidthsPrecisionsAndNumbers) {
  struct format_case {
    std::string got, want;
  };
  auto formatted = [](auto... values) {
    use_captured_stream({});
    print_at_cursor(values...);
    return take_captured_output();
  };
  const format_case cases[] = {
      {formatted("<%-5s|%5s>", "ab", "cd"), "<ab   |   cd>"},
      {formatted("<%.2s|%.*s|%*s>", "abcdef", 3, "abcdef", 4, "x"), "<ab|abc|   x>"},
      {formatted("%3d%%|%05d|%ld|%u|%x|%o", 7, -42, 2147483647L, 4000000000u, 255, 8),
       "  7%|-0042|2147483647|4000000000|ff|10"},
      {formatted("%c%c|%zu", 'a', 0xB3, static_cast<size_t>(618)), "a\xE2\x94\x82|618"},
      {formatted("%s|%s", "", "x"), "|x"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(PlainStream, LeavesTheScreenModelBlank) {
  use_captured_stream({});
  print_at_cursor("batch output\n");
  EXPECT_FALSE(console_is_full_screen());
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen_row(row), blank_row());
  EXPECT_EQ(cursor_col(), 1);
}

TEST(PlainStream, KeysEndWithTheScript) {
  use_captured_stream(keys("y"));
  EXPECT_EQ(read_key_echo(), 'y');
  EXPECT_EQ(read_key(), key_end_of_input);
  EXPECT_EQ(read_key_echo(), key_end_of_input);
  EXPECT_EQ(take_captured_output(), "y");
}

}  // namespace

// What a full-screen back end is given to draw: every cell at first and
// after forget, then only the cells whose character or attribute changed.
TEST(ShownCells, SendsOnlyTheCellsThatChanged) {
  shown_cells shown;
  std::vector<console_cell> now(shown_cells::count, console_cell{' ', 7});
  std::vector<std::pair<int, int>> drawn;  // index, character << 8 | attribute
  auto record = [&](int index, console_cell c) { drawn.emplace_back(index, c.ch << 8 | c.attr); };
  shown.update(now.data(), record);
  EXPECT_EQ(drawn.size(), 2000u);

  drawn.clear();
  now[5].ch = 'x';
  now[1999].attr = 0x70;
  shown.update(now.data(), record);
  EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{5, 'x' << 8 | 7}, {1999, ' ' << 8 | 0x70}}));

  drawn.clear();
  shown.update(now.data(), record);
  EXPECT_TRUE(drawn.empty());
  shown.forget();
  shown.update(now.data(), record);
  EXPECT_EQ(drawn.size(), 2000u);
}
