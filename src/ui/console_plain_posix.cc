// The plain stream: the console as text on standard output (every byte
// turned into something printable, so nothing a file name holds reaches the
// terminal as a control sequence) and keys as single bytes from standard
// input, read without waiting for Enter when standard input is a terminal.
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "ui/console_model.h"
#include "ui/cp437.h"

namespace {

// One byte from fd 0; on a terminal in non-canonical mode without echo for
// this one read, the terminal's settings put back at once.
int read_one_byte() {
  std::fflush(stdout);
  termios saved;
  bool terminal = isatty(0) && tcgetattr(0, &saved) == 0;
  if (terminal) {
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &raw);
  }
  unsigned char byte = 0;
  ssize_t n;
  do n = read(0, &byte, 1);
  while (n < 0 && errno == EINTR);
  if (terminal) tcsetattr(0, TCSANOW, &saved);
  return n == 1 ? byte : key_input_ended;
}

bool input_ready() {
  std::fflush(stdout);
  pollfd p{0, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

struct plain_stream : console_backend {
  bool full_screen() const override { return false; }
  void write_text(uint8_t c) override {
    std::fputs(plain_stream_text(c, locale_is_utf8()).c_str(), stdout);
  }
  void present(const console_cell*, int, int) override { std::fflush(stdout); }
  int next_key(bool wait) override {
    if (!wait && !input_ready()) return key_none;
    return read_one_byte();
  }
  void bell() override { write_text(7); }
  void pause_seconds(int n) override {
    std::fflush(stdout);
    timespec left{n, 0};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
  void shut_down() override { std::fflush(stdout); }
};

}  // namespace

console_backend* plain_stream_backend() {
  static plain_stream stream;
  return &stream;
}
