// The plain stream's ends on POSIX: standard output and error through
// stdio, and keys as single bytes from standard input, read without waiting
// for Enter when standard input is a terminal. While such a key is awaited,
// a signal that would end the run (an interrupt, quit, kill, hang-up and the
// others) gives the terminal its settings back and ends the run, and a stop
// gives them back until the run is continued.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "ui/console_platform.h"
#include "ui/console_posix.h"
#include "ui/ending_signals_posix.h"
#include "ui/key_decoder.h"

namespace {

termios saved_modes, single_key_modes;
volatile sig_atomic_t awaiting_key = 0;

struct sigaction before_key[NSIG];  // the actions while no key is awaited

void on_ending_signal(int) {
  tcsetattr(0, TCSANOW, &saved_modes);
  ssize_t ignored = write(1, "\n", 1);
  (void)ignored;
  _exit(0);
}

void on_stop_signal(int sig) {
  int saved_errno = errno;
  tcsetattr(0, TCSANOW, &saved_modes);
  stop_by_default(sig);
  // Continued: the key is still awaited.
  struct sigaction again = signal_action(on_stop_signal, 0);
  sigaction(sig, &again, nullptr);
  if (awaiting_key) tcsetattr(0, TCSANOW, &single_key_modes);
  errno = saved_errno;
}

void end_on_signal_from_now_on(int sig) {
  struct sigaction ending = signal_action(on_ending_signal, 0);
  sigaction(sig, &ending, &before_key[sig]);
}

void act_as_before_key(int sig) { sigaction(sig, &before_key[sig], nullptr); }

// One byte from fd 0; on a terminal in non-canonical mode without echo for
// this one read, the terminal's settings put back at once.
int read_one_byte() {
  std::fflush(stdout);
  bool terminal = isatty(0) && tcgetattr(0, &saved_modes) == 0;
  if (terminal) {
    single_key_modes = saved_modes;
    single_key_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    single_key_modes.c_cc[VMIN] = 1;
    single_key_modes.c_cc[VTIME] = 0;
    struct sigaction stop = signal_action(on_stop_signal, 0);
    for_each_ending_signal(end_on_signal_from_now_on);
    sigaction(SIGTSTP, &stop, &before_key[SIGTSTP]);
    awaiting_key = 1;
    tcsetattr(0, TCSANOW, &single_key_modes);
  }
  unsigned char byte = 0;
  ssize_t n;
  do n = read(0, &byte, 1);
  while (n < 0 && errno == EINTR);
  if (terminal) {
    // An extended key is one answer: the rest of its sequence must not be
    // left behind for the shell.
    if (n == 1 && byte == 27) {
      pollfd rest{0, POLLIN, 0};
      if (poll(&rest, 1, lone_escape_ms) > 0) tcflush(0, TCIFLUSH);
    }
    awaiting_key = 0;
    tcsetattr(0, TCSANOW, &saved_modes);
    for_each_ending_signal(act_as_before_key);
    sigaction(SIGTSTP, &before_key[SIGTSTP], nullptr);
  }
  return n == 1 ? byte : key_input_ended;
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
