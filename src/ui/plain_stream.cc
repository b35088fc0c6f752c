// The plain stream: every byte turned into something printable, so nothing
// a file name holds reaches the terminal as a control sequence; glyphs in
// UTF-8 where the platform's text is UTF-8, else their ASCII stand-ins. While
// a question is asked with keys from a terminal that standard output does
// not reach (a file, a pipe), the text goes to standard error as well, so
// the user sees what awaits a key and what came of it.
#include "ui/plain_stream.h"

#include <cstdio>
#include <string>

#include "ui/console.h"
#include "ui/console_platform.h"
#include "ui/cp437.h"
#include "ui/program_exit.h"

namespace {

bool text_on_line = false;     // the last line holds text
bool shown_on_error = false;   // a question is shown on standard error too
bool error_line_open = false;  // its last line there holds text

void out(const std::string& text) {
  write_standard_output(text);
  if (!shown_on_error) return;
  write_standard_error(text);
  error_line_open = text != "\n";
}

struct plain_stream : console_backend {
  bool full_screen() const override { return false; }
  void write_text(uint8_t c) override {
    out(plain_stream_text(c, plain_text_in_utf8()));
    if (c == '\n' || c == '\r')
      text_on_line = false;
    else if (c != 7)
      text_on_line = true;
  }
  void write_glyph(uint8_t c) override {
    out(glyph_text(c, plain_text_in_utf8()));
    text_on_line = true;
  }
  void write_character(char32_t c) override {
    out(plain_text_in_utf8() ? utf8_of(c) : std::string(1, cp437_ascii(cp437_code_of(c))));
    text_on_line = true;
  }
  void show_question_on_terminal(bool shown) override {
    if (shown) {
      shown_on_error = standard_stream_is_terminal(0) && !standard_stream_is_terminal(1) &&
                       standard_stream_is_terminal(2);
    } else if (shown_on_error) {
      if (error_line_open) write_standard_error("\n");
      shown_on_error = error_line_open = false;
    }
  }
  void present(const console_cell*, int, int) override { std::fflush(stdout); }
  int next_key(bool wait) override { return next_plain_key(wait); }
  void bell() override { write_text(7); }
  void pause_seconds(int n) override {
    std::fflush(stdout);
    sleep_seconds(n);
  }
  void shut_down() override {
    end_plain_line();
    std::fflush(stdout);
  }
};

}  // namespace

void end_plain_line() {
  if (!text_on_line || !standard_stream_is_terminal(1)) return;
  write_standard_output("\n");
  std::fflush(stdout);
  text_on_line = false;
}

console_backend* plain_stream_backend() {
  static plain_stream stream;
  return &stream;
}

void end_program_unless_output_lost(int status) {
  present_console();
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    write_standard_error("Korvalen: standard output could not be written: what it was to show is lost.\n");
    status = 2;
  }
  end_program(status);
}
