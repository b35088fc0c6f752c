// The plain stream: every byte turned into something printable, so nothing
// a file name holds reaches the terminal as a control sequence; glyphs in
// UTF-8 where the platform's text is UTF-8, else their ASCII stand-ins. The
// text of one print is gathered and handed to standard output whole, so a
// line goes out in one piece, and nothing is held past the print that made
// it. While a question is asked with keys from a terminal that standard
// output does not reach (a file, a pipe), the text goes to standard error
// as well, so the user sees what awaits a key and what came of it.
#include "ui/console/plain_stream.h"

#include <cstdio>
#include <string>

#include "core/values/cp437.h"
#include "ui/console/console.h"
#include "ui/console/console_platform.h"
#include "ui/ending/program_exit.h"

namespace {

bool text_on_line = false;     // the last line holds text
bool shown_on_error = false;   // a question is shown on standard error too
bool error_line_open = false;  // its last line there holds text
std::string gathered;          // the text of the print under way
bool all_on_error = false;     // standard output carries a document

void hand_out() {
  if (gathered.empty()) return;
  if (all_on_error) {
    write_standard_error(gathered);
    gathered.clear();
    return;
  }
  write_standard_output(gathered);
  if (shown_on_error) {
    write_standard_error(gathered);
    error_line_open = gathered.back() != '\n';
  }
  gathered.clear();
}

void track_line(uint8_t c) {
  if (c == '\n' || c == '\r')
    text_on_line = false;
  else if (c != 7)
    text_on_line = true;
}

struct plain_stream : console_backend {
  bool full_screen() const override { return false; }
  void write_text(uint8_t c) override {
    gathered += plain_stream_text(c, plain_text_in_utf8());
    track_line(c);
  }
  void write_text_run(const char* bytes, size_t n) override {
    for (size_t i = 0; i < n;) {
      size_t printable = i;
      while (printable < n && bytes[printable] >= 32 && bytes[printable] <= 126) ++printable;
      if (printable > i) {
        gathered.append(bytes + i, printable - i);
        text_on_line = true;
        i = printable;
      } else if (bytes[i++] != 0) {
        write_text(static_cast<uint8_t>(bytes[i - 1]));
      }
    }
  }
  void write_glyph(uint8_t c) override {
    if (c >= 32 && c <= 126)
      gathered.push_back(static_cast<char>(c));
    else
      gathered += glyph_text(c, plain_text_in_utf8());
    text_on_line = true;
  }
  void write_character(char32_t c) override {
    gathered += plain_text_in_utf8() ? utf8_of(c) : std::string(1, cp437_ascii(cp437_code_of(c)));
    text_on_line = true;
  }
  void end_of_text() override { hand_out(); }
  void show_question_on_terminal(bool shown) override {
    hand_out();
    if (shown) {
      shown_on_error =
          standard_stream_is_terminal(0) && !standard_stream_is_terminal(1) && standard_stream_is_terminal(2);
    } else if (shown_on_error) {
      if (error_line_open) write_standard_error("\n");
      shown_on_error = error_line_open = false;
    }
  }
  void present(const console_cell*, int, int) override {
    hand_out();
    std::fflush(stdout);
  }
  int next_key(bool wait) override {
    hand_out();
    int key = next_plain_key(wait);
    // An ending signal that ends the wait ends the question's line too, on
    // standard output wherever it goes, before the run ends.
    if (key == key_run_ended) {
      write_standard_output("\n");
      text_on_line = false;
    }
    return key;
  }
  void bell() override {
    write_text(7);
    hand_out();
  }
  bool pause_seconds(int n) override {
    hand_out();
    std::fflush(stdout);
    sleep_seconds(n);
    return true;
  }
  void shut_down() override {
    end_plain_line();
    std::fflush(stdout);
  }
};

}  // namespace

void end_plain_line() {
  hand_out();
  if (!text_on_line || !standard_stream_is_terminal(all_on_error ? 2 : 1)) return;
  if (all_on_error)
    write_standard_error("\n");
  else
    write_standard_output("\n");
  std::fflush(stdout);
  text_on_line = false;
}

void send_plain_stream_to_standard_error() { all_on_error = true; }

bool plain_stream_on_standard_error(bool on) {
  hand_out();
  bool was = all_on_error;
  all_on_error = on;
  return was;
}

console_backend* plain_stream_backend() {
  static plain_stream stream;
  return &stream;
}

void end_program_unless_output_lost(int status) {
  present_console();
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    write_standard_error("korvalen: standard output could not be written: what it was to show is lost.\n");
    status = 2;
  }
  end_program(status);
}
