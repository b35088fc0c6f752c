// The full-screen back end over ncursesw: the model shown on the terminal's
// alternate screen, only changed cells sent, code page 437 as Unicode glyphs
// (or ASCII stand-ins off UTF-8), keys read as raw bytes from fd 0 and
// decoded, resizes, stops and endings handled through the signal self-pipe.
#include <curses.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termcap.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/values/cp437.h"
#include "ui/console/console.h"
#include "ui/console/console_platform.h"
#include "ui/console/console_posix.h"
#include "ui/console/key_decoder.h"
#include "ui/console/plain_stream.h"
#include "ui/console/shown_screen.h"
#include "ui/console/size_notice.h"
#include "ui/ending/ending_signals_posix.h"

namespace {

constexpr uint8_t interrupt_byte = 3;
constexpr uint8_t stop_byte = 26;

// Curses colours in the order of the attribute byte's colour numbers.
const short curses_colour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct terminal_screen : console_backend {
  SCREEN* screen = nullptr;
  bool utf8 = false;
  bool colours = false;
  bool pair_ready[64] = {};
  shown_screen shown;
  uint8_t input[512];
  size_t input_length = 0;

  bool full_screen() const override { return true; }

  bool open();
  void present(const console_cell* cells, int col, int row) override;
  int next_key(bool wait) override;
  void bell() override { beep(); }
  bool pause_seconds(int n) override;
  void shut_down() override;

  void draw_cell(int index, console_cell c);
  void repaint_all();
  void follow_terminal_size();
  bool handle_signals();
  void suspend();
  bool read_input();
};

terminal_screen terminal;

std::string capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  return (s && s != reinterpret_cast<char*>(-1)) ? std::string(s) : std::string();
}

std::string undescribed_type;  // a TERM without a description here

// A terminal that cannot place its cursor (an unknown type, or one like
// "dumb") could only show the screen garbled: it gets the plain stream.
bool cursor_addressable() {
  const char* type = std::getenv("TERM");
  if (!type || !*type) return false;
  if (tgetent(nullptr, type) != 1) {
    undescribed_type = type;
    return false;
  }
  return !capability("cup").empty();
}

bool terminal_screen::open() {
  if (!cursor_addressable()) return false;
  utf8 = locale_is_utf8();
  termios saved;
  if (tcgetattr(0, &saved) != 0) return false;
  end_plain_line();
  // Handlers first, so that curses installs none of its own.
  if (!enter_full_screen_phase(saved, "")) return false;
  screen = newterm(nullptr, stdout, stdin);
  if (!screen) return false;
  set_term(screen);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  typeahead(-1);
  colours = has_colors() && start_color() == OK && COLOR_PAIRS > 64;
  std::string restore = capability("sgr0") + capability("cnorm") + capability("rmcup");
  enter_full_screen_phase(saved, restore.c_str());
  shown.forget();
  return true;
}

void terminal_screen::draw_cell(int index, console_cell c) {
  int fg = c.attr & 0x0F, bg = (c.attr >> 4) & 7;
  attr_t attrs = (fg & 8) ? A_BOLD : A_NORMAL;
  short pair = 0;
  if (colours) {
    pair = static_cast<short>(1 + bg * 8 + (fg & 7));
    if (!pair_ready[pair - 1]) {
      init_pair(pair, curses_colour[fg & 7], curses_colour[bg]);
      pair_ready[pair - 1] = true;
    }
  } else if (bg != 0) {
    attrs |= A_REVERSE;
  }
  wchar_t text[2] = {utf8 ? static_cast<wchar_t>(cp437_glyph(c.ch)) : static_cast<wchar_t>(cp437_ascii(c.ch)), 0};
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  mvadd_wch(index / screen_width, index % screen_width, &cc);
}

void terminal_screen::present(const console_cell* cells, int col, int row) {
  if (!screen) return;
  // Resized while no key was awaited: drawn whole for the new size now, not
  // only when the key loop takes the signal.
  if (take_noted_resize()) {
    follow_terminal_size();
    shown.forget();
  }
  shown.remember(cells, col, row);
  bool fits = shown.fits(COLS, LINES, [] {
    attrset(A_NORMAL);
    erase();
    std::vector<std::string> notice = size_notice_rows(COLS, LINES);
    for (size_t line = 0; line < notice.size(); ++line) mvaddstr(static_cast<int>(line), 0, notice[line].c_str());
    refresh();
  });
  if (!fits) return;
  if (!shown.cells.known) clearok(curscr, TRUE);
  shown.cells.update(cells, [this](int index, console_cell c) { draw_cell(index, c); });
  move(row - 1, col - 1);
  curs_set(1);
  refresh();
}

void terminal_screen::repaint_all() {
  shown.present_again([this](const console_cell* cells, int col, int row) { present(cells, col, row); });
}

void terminal_screen::follow_terminal_size() {
  winsize ws;
  if (ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) resizeterm(ws.ws_row, ws.ws_col);
}

void terminal_screen::suspend() {
  endwin();
  std::fflush(stdout);
  stop_until_continued();
  follow_terminal_size();
  repaint_all();
}

// Acts on every noted signal: a resize or a continue draws the screen
// again, a stop suspends; false at one that ends the run (every other).
bool terminal_screen::handle_signals() {
  for (int sig; (sig = take_terminal_signal()) != 0;) {
    switch (sig) {
      case SIGWINCH:
        follow_terminal_size();
        repaint_all();
        break;
      case SIGCONT: repaint_all(); break;
      case SIGTSTP: suspend(); break;
      default: return false;
    }
  }
  return true;
}

// Appends what fd 0 has; false at the end of input or on a read error.
bool terminal_screen::read_input() {
  ssize_t n = read(0, input + input_length, sizeof input - input_length);
  if (n > 0) {
    input_length += static_cast<size_t>(n);
    return true;
  }
  return n < 0 && (errno == EINTR || errno == EAGAIN);
}

int terminal_screen::next_key(bool wait) {
  for (;;) {
    bool paused = false;
    if (input_length > 0) {
      pollfd fds[2] = {{0, POLLIN, 0}, {terminal_signal_fd(), POLLIN, 0}};
      bool full = input_length == sizeof input;
      decoded_key k = decode_key(input, input_length, full);
      if (k.used == 0) {
        // An ESC or a sequence begun: the rest follows at once or not at all.
        if (poll(fds, 2, lone_escape_ms) == 0) paused = true;
        if (paused) k = decode_key(input, input_length, true);
      }
      if (k.used > 0) {
        std::memmove(input, input + k.used, input_length - k.used);
        input_length -= k.used;
        if (k.key == interrupt_byte) return key_run_ended;
        if (k.key == stop_byte) {
          suspend();
          continue;
        }
        // A key typed while the size notice hides the screen is dropped:
        // it would act on a screen the user cannot see.
        if (k.key != key_none && !shown.notice_up) return k.key;
        continue;
      }
    }
    // Nothing decoded yet: sleep in poll until input or a signal, or only
    // look when no wait was asked for.
    pollfd fds[2] = {{0, POLLIN, 0}, {terminal_signal_fd(), POLLIN, 0}};
    int ready = poll(fds, 2, wait ? -1 : 0);
    if (ready == 0) return key_none;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return key_run_ended;
    }
    if ((fds[1].revents & POLLIN) && !handle_signals()) return key_run_ended;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      if (!read_input()) return key_run_ended;
    }
  }
}

bool terminal_screen::pause_seconds(int n) {
  timespec now, end;
  clock_gettime(CLOCK_MONOTONIC, &end);
  end.tv_sec += n;
  for (;;) {
    clock_gettime(CLOCK_MONOTONIC, &now);
    long ms = (end.tv_sec - now.tv_sec) * 1000 + (end.tv_nsec - now.tv_nsec) / 1000000;
    if (ms <= 0) return true;
    pollfd fd{terminal_signal_fd(), POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(ms)) > 0 && !handle_signals()) return false;
  }
}

void terminal_screen::shut_down() {
  if (!screen) return;
  curs_set(1);
  endwin();
  std::fflush(stdout);
  delscreen(screen);
  screen = nullptr;
}

}  // namespace

std::string undescribed_terminal_type() { return undescribed_type; }

console_backend* open_terminal_backend() {
  if (terminal.screen) return &terminal;
  if (!isatty(0) || !isatty(1)) return nullptr;
  return terminal.open() ? &terminal : nullptr;
}
