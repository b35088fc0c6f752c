// The plain stream's ends on POSIX: standard output and error through
// stdio, and keys as single bytes from standard input, read without waiting
// for Enter when standard input is a terminal. While a key is awaited the
// ending signals act as the key wait's phase says (ending_signals_posix.h):
// from a terminal they end the wait, and the run then ends.
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "ui/console/console_platform.h"
#include "ui/console/console_posix.h"
#include "ui/console/key_decoder.h"
#include "ui/ending/ending_signals_posix.h"

namespace {

// One byte from fd 0; on a terminal in non-canonical mode without echo for
// this one read, the terminal's settings put back at once. key_run_ended
// when an ending signal ended the wait.
int read_one_byte() {
  std::fflush(stdout);
  termios saved_modes, single_key_modes;
  bool terminal = isatty(0) && tcgetattr(0, &saved_modes) == 0;
  if (terminal) {
    single_key_modes = saved_modes;
    single_key_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    single_key_modes.c_cc[VMIN] = 1;
    single_key_modes.c_cc[VTIME] = 0;
  }
  begin_key_wait(terminal ? &saved_modes : nullptr, terminal ? &single_key_modes : nullptr);
  int key = key_run_ended;
  if (wait_for_key_input()) {
    unsigned char byte = 0;
    ssize_t n;
    do n = read(0, &byte, 1);
    while (n < 0 && errno == EINTR);
    key = n == 1 ? byte : key_input_ended;
    // An extended key is one answer: the rest of its sequence must not be
    // left behind for the shell.
    if (terminal && n == 1 && byte == 27) {
      pollfd rest{0, POLLIN, 0};
      if (poll(&rest, 1, lone_escape_ms) > 0) tcflush(0, TCIFLUSH);
    }
  }
  if (end_key_wait()) key = key_run_ended;
  return key;
}

bool input_ready() {
  std::fflush(stdout);
  pollfd p{0, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

}  // namespace

void write_standard_output(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void write_standard_error(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

bool standard_stream_is_terminal(int stream) { return isatty(stream) != 0; }

bool plain_text_in_utf8() { return locale_is_utf8(); }

int next_plain_key(bool wait) {
  if (!wait && !input_ready()) return key_none;
  return read_one_byte();
}

void sleep_seconds(int n) {
  timespec left{n, 0};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// A terminal outlives the programs run in it.
void pause_before_console_closes() {}
