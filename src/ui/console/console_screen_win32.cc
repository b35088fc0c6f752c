// The full screen in a Windows console, through the classic console calls:
// a screen buffer of the program's own is active while the full screen runs
// and the user's buffer is made active again at the end, as the alternate
// screen works on a terminal. Only the cells that changed are written, as
// their code page 437 glyphs with the attribute byte as it is. Keys come
// from the console's input events; every wait blocks in the system. A
// console smaller than 80x25 gets the size notice instead of the screen and
// is drawn again when a size event says that it has grown.
#include <windows.h>

#include <string>

#include "core/values/cp437.h"
#include "ui/console/console.h"
#include "ui/console/console_platform.h"
#include "ui/console/console_win32.h"
#include "ui/console/plain_stream.h"
#include "ui/console/shown_screen.h"
#include "ui/console/size_notice.h"
#include "ui/ending/ending_signals_win32.h"

namespace {

constexpr uint16_t interrupt_character = 3;

struct console_screen : console_backend {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE user_buffer = INVALID_HANDLE_VALUE;
  HANDLE own_buffer = INVALID_HANDLE_VALUE;
  DWORD saved_input_mode = 0;
  shown_screen shown;

  bool full_screen() const override { return true; }

  bool open();
  void present(const console_cell* cells, int col, int row) override;
  int next_key(bool wait) override;
  void bell() override;
  bool pause_seconds(int n) override {
    Sleep(static_cast<DWORD>(n) * 1000);
    return true;
  }
  void shut_down() override;

  void give_back();
  void show_notice(int columns, int rows);
  void write_run(const CHAR_INFO* run, int first, int count, COORD origin);
  void follow_size(const INPUT_RECORD& record);
};

console_screen screen;

void give_back_at_control() { screen.give_back(); }

// The visible part of a buffer: its origin and its size.
bool visible_window(HANDLE buffer, COORD& origin, int& columns, int& rows) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(buffer, &info)) return false;
  origin = {info.srWindow.Left, info.srWindow.Top};
  columns = info.srWindow.Right - info.srWindow.Left + 1;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return true;
}

bool console_screen::open() {
  input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD output_mode;
  if (!GetConsoleMode(input, &saved_input_mode) || !GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &output_mode))
    return false;
  end_plain_line();
  // The user's buffer is held by a handle of its own: the standard output
  // handle may follow whichever buffer is active (wine's does).
  user_buffer = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (user_buffer == INVALID_HANDLE_VALUE) return false;
  own_buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (own_buffer == INVALID_HANDLE_VALUE) {
    CloseHandle(user_buffer);
    return false;
  }
  // The own buffer is as large as the window, so that nothing scrolls.
  COORD origin;
  int columns, rows;
  if (visible_window(user_buffer, origin, columns, rows))
    SetConsoleScreenBufferSize(own_buffer, {static_cast<SHORT>(columns), static_cast<SHORT>(rows)});
  enter_full_screen_phase(give_back_at_control);
  if (!SetConsoleActiveScreenBuffer(own_buffer)) {
    leave_full_screen_phase();
    CloseHandle(own_buffer);
    CloseHandle(user_buffer);
    own_buffer = INVALID_HANDLE_VALUE;
    return false;
  }
  SetConsoleMode(input, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  CONSOLE_CURSOR_INFO cursor{25, TRUE};
  SetConsoleCursorInfo(own_buffer, &cursor);
  shown.forget();
  return true;
}

// The user's buffer active again and the console's input as it was; safe
// from the control handler's thread.
void console_screen::give_back() {
  SetConsoleActiveScreenBuffer(user_buffer);
  SetConsoleMode(input, saved_input_mode);
}

void console_screen::show_notice(int columns, int rows) {
  COORD origin;
  int width, height;
  if (!visible_window(own_buffer, origin, width, height)) return;
  DWORD done;
  CONSOLE_SCREEN_BUFFER_INFO info;
  GetConsoleScreenBufferInfo(own_buffer, &info);
  DWORD all = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  FillConsoleOutputCharacterW(own_buffer, L' ', all, {0, 0}, &done);
  FillConsoleOutputAttribute(own_buffer, plain_text_attribute, all, {0, 0}, &done);
  // The cursor is left after the notice's text, as a terminal leaves it.
  COORD after = origin;
  std::vector<std::string> notice = size_notice_rows(columns, rows);
  for (size_t line = 0; line < notice.size(); ++line) {
    std::wstring wide(notice[line].begin(), notice[line].end());
    COORD at{origin.X, static_cast<SHORT>(origin.Y + static_cast<SHORT>(line))};
    WriteConsoleOutputCharacterW(own_buffer, wide.data(), static_cast<DWORD>(wide.size()), at, &done);
    after = {static_cast<SHORT>(at.X + wide.size()), at.Y};
  }
  SetConsoleCursorPosition(own_buffer, after);
}

// Writes count cells of one row, the first at cell index first.
void console_screen::write_run(const CHAR_INFO* run, int first, int count, COORD origin) {
  SHORT col = static_cast<SHORT>(origin.X + first % screen_width);
  SHORT row = static_cast<SHORT>(origin.Y + first / screen_width);
  SMALL_RECT region{col, row, static_cast<SHORT>(col + count - 1), row};
  WriteConsoleOutputW(own_buffer, run, {static_cast<SHORT>(count), 1}, {0, 0}, &region);
}

void console_screen::present(const console_cell* cells, int col, int row) {
  if (own_buffer == INVALID_HANDLE_VALUE) return;
  shown.remember(cells, col, row);
  COORD origin;
  int columns, rows;
  if (!visible_window(own_buffer, origin, columns, rows)) return;
  if (!shown.fits(columns, rows, [&] { show_notice(columns, rows); })) return;
  // The changed cells, gathered into runs of neighbours within a row.
  CHAR_INFO run[screen_width];
  int first = 0, count = 0;
  shown.cells.update(cells, [&](int index, console_cell cell) {
    if (count > 0 && (index != first + count || index % screen_width == 0)) {
      write_run(run, first, count, origin);
      count = 0;
    }
    if (count == 0) first = index;
    run[count].Char.UnicodeChar = static_cast<WCHAR>(cp437_glyph(cell.ch));
    run[count].Attributes = cell.attr;
    ++count;
  });
  if (count > 0) write_run(run, first, count, origin);
  SetConsoleCursorPosition(own_buffer,
                           {static_cast<SHORT>(origin.X + col - 1), static_cast<SHORT>(origin.Y + row - 1)});
}

// A size event draws the screen again (or the notice) at the console's new
// size.
void console_screen::follow_size(const INPUT_RECORD& record) {
  if (record.EventType != WINDOW_BUFFER_SIZE_EVENT) return;
  shown.present_again([this](const console_cell* cells, int col, int row) { present(cells, col, row); });
}

void follow_size_event(const INPUT_RECORD& record) { screen.follow_size(record); }

int console_screen::next_key(bool wait) {
  for (;;) {
    int key = next_console_key(input, wait, follow_size_event);
    if (key == key_input_ended || key == interrupt_character) return key_run_ended;
    // A key typed while the size notice hides the screen is dropped: it
    // would act on a screen the user cannot see.
    if (key == key_none || !shown.notice_up) return key;
  }
}

void console_screen::bell() {
  DWORD done;
  WriteConsoleW(own_buffer, L"\a", 1, &done, nullptr);
}

void console_screen::shut_down() {
  if (own_buffer == INVALID_HANDLE_VALUE) return;
  leave_full_screen_phase();
  give_back();
  CloseHandle(own_buffer);
  CloseHandle(user_buffer);
  own_buffer = INVALID_HANDLE_VALUE;
}

}  // namespace

std::string undescribed_terminal_type() { return {}; }

console_backend* open_terminal_backend() {
  if (screen.own_buffer != INVALID_HANDLE_VALUE) return &screen;
  return screen.open() ? &screen : nullptr;
}
