// The plain stream on Windows: standard output in binary mode, so that what
// a batch run writes into a pipe or a file is byte for byte what a Linux
// build writes; on a console the same text goes out as UTF-16 glyphs.
// Keys come one at a time: from a console as key events, decoded as the
// full screen decodes them; from a pipe or a file as single bytes. While a
// key is awaited on a console, Ctrl-C, Ctrl-Break and closing the window end
// the line and the run with status 0.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "ui/console_control_win32.h"
#include "ui/console_platform.h"
#include "ui/console_win32.h"
#include "ui/cp437.h"

namespace {

bool is_console(HANDLE h) {
  DWORD mode;
  return GetConsoleMode(h, &mode) != 0;
}

HANDLE output_handle() { return GetStdHandle(STD_OUTPUT_HANDLE); }
HANDLE input_handle() { return GetStdHandle(STD_INPUT_HANDLE); }

// Both standard streams binary, once, before the first byte moves.
void set_binary_streams() {
  static const bool done = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    return true;
  }();
  (void)done;
}

bool output_is_console() {
  static const bool console = is_console(output_handle());
  return console;
}

bool text_on_line = false;  // the plain stream's last line holds text

// Text in UTF-8: to the console as UTF-16, elsewhere through stdout.
void write_out(const std::string& text) {
  set_binary_streams();
  if (!output_is_console()) {
    std::fputs(text.c_str(), stdout);
    return;
  }
  std::fflush(stdout);
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return;
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  DWORD written;
  WriteConsoleW(output_handle(), wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

void end_line_at_control() { end_plain_line_on_console(); }

// One byte from a pipe or a file; key_none when wait is false and nothing
// is waiting in a pipe.
int byte_key(bool wait) {
  HANDLE in = input_handle();
  if (!wait && GetFileType(in) == FILE_TYPE_PIPE) {
    DWORD available = 0;
    if (PeekNamedPipe(in, nullptr, 0, nullptr, &available, nullptr) && available == 0) return key_none;
  }
  unsigned char byte = 0;
  DWORD got = 0;
  if (!ReadFile(in, &byte, 1, &got, nullptr) || got != 1) return key_input_ended;
  return byte;
}

// Windows has no locale character set to follow: the text is UTF-8, as a
// Linux build writes it under a UTF-8 locale.
constexpr bool utf8 = true;

struct plain_stream : console_backend {
  bool full_screen() const override { return false; }
  void write_text(uint8_t c) override {
    write_out(plain_stream_text(c, utf8));
    if (c == '\n' || c == '\r')
      text_on_line = false;
    else if (c != 7)
      text_on_line = true;
  }
  void write_glyph(uint8_t c) override {
    write_out(glyph_text(c, utf8));
    text_on_line = true;
  }
  void write_character(char32_t c) override {
    write_out(utf8_of(c));
    text_on_line = true;
  }
  void present(const console_cell*, int, int) override { std::fflush(stdout); }
  int next_key(bool wait) override {
    std::fflush(stdout);
    set_binary_streams();
    if (!is_console(input_handle())) return byte_key(wait);
    use_console_control(end_line_at_control);
    int key = next_console_key(input_handle(), wait, nullptr);
    use_console_control(nullptr);
    return key;
  }
  void bell() override { write_text(7); }
  void pause_seconds(int n) override {
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(n) * 1000);
  }
  void shut_down() override {
    end_plain_line_on_console();
    std::fflush(stdout);
  }
};

}  // namespace

void end_plain_line_on_console() {
  if (!text_on_line || !output_is_console()) return;
  write_out("\n");
  text_on_line = false;
}

console_backend* plain_stream_backend() {
  static plain_stream stream;
  return &stream;
}
