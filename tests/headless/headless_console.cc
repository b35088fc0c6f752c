// The headless back end and the captured stream: the console driven by a
// key script, its screen and its standard output readable by tests.
#include "headless_console.h"

#include <deque>

#include "core/values/cp437.h"
#include "ui/console/console.h"
#include "ui/console/console_backend.h"

namespace {

std::deque<int> script;
int bells = 0;
int seconds = 0;
std::string captured;

int next_scripted_key() {
  int k = script.front();
  script.pop_front();
  return k;
}

struct headless_screen : console_backend {
  bool full_screen() const override { return true; }
  void present(const console_cell*, int, int) override {}
  int next_key(bool) override {
    if (script.empty()) throw script_exhausted{};
    return next_scripted_key();
  }
  void bell() override { ++bells; }
  bool pause_seconds(int n) override {
    seconds += n;
    return true;
  }
};

// Records what the plain stream would write on a UTF-8 terminal; the end of
// the script reads as the end of standard input.
struct captured_stream : console_backend {
  bool full_screen() const override { return false; }
  void write_text(uint8_t c) override {
    if (c == 7) ++bells;
    captured += plain_stream_text(c, true);
  }
  void write_glyph(uint8_t c) override { captured += glyph_text(c, true); }
  void write_character(char32_t c) override { captured += utf8_of(c); }
  void present(const console_cell*, int, int) override {}
  int next_key(bool) override { return script.empty() ? key_input_ended : next_scripted_key(); }
  void bell() override { write_text(7); }
  bool pause_seconds(int n) override {
    seconds += n;
    return true;
  }
};

headless_screen headless;
captured_stream capture;

void start(console_backend* b, std::vector<int> keys_in) {
  reset_console_model();
  script.assign(keys_in.begin(), keys_in.end());
  bells = seconds = 0;
  captured.clear();
  use_console_backend(b);
}

screen_state state_now() {
  screen_state s;
  query_screen_state(&s);
  return s;
}

}  // namespace

std::vector<int> keys(const std::string& typed) {
  std::vector<int> out;
  for (unsigned char c : typed) out.push_back(c);
  return out;
}

void use_headless_console(std::vector<int> s) { start(&headless, std::move(s)); }

void use_captured_stream(std::vector<int> s) { start(&capture, std::move(s)); }

void add_keys(const std::vector<int>& more) { script.insert(script.end(), more.begin(), more.end()); }

std::string take_captured_output() {
  std::string out;
  out.swap(captured);
  return out;
}

std::string screen_row(int row) {
  std::string out;
  if (row < 1 || row > screen_height) return out;
  const console_cell* c = console_cells() + (row - 1) * screen_width;
  for (int col = 0; col < screen_width; ++col) out += static_cast<char>(c[col].ch);
  return out;
}

std::string screen_text() {
  std::string out;
  for (int row = 1; row <= screen_height; ++row) {
    if (row > 1) out += '\n';
    out += screen_row(row);
  }
  return out;
}

int cell_char(int col, int row) {
  if (col < 1 || col > screen_width || row < 1 || row > screen_height) return -1;
  return console_cells()[(row - 1) * screen_width + col - 1].ch;
}

int cell_attr(int col, int row) {
  if (col < 1 || col > screen_width || row < 1 || row > screen_height) return -1;
  return console_cells()[(row - 1) * screen_width + col - 1].attr;
}

int cursor_col() {
  screen_state s = state_now();
  return s.left + s.cursor_x - 1;
}

int cursor_row() {
  screen_state s = state_now();
  return s.top + s.cursor_y - 1;
}

int bells_rung() { return bells; }
int seconds_waited() { return seconds; }
size_t keys_left() { return script.size(); }
