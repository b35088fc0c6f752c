#include "ui/terminal_signals_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ui/signal_actions_posix.h"

namespace {

int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t resize_noted = 0;
termios saved_modes;
char restore_text[256];
size_t restore_length = 0;

// Besides resize, stop and continue, every signal whose default would end
// the program with the terminal still raw (the real-time ones too, in
// install_terminal_signals): the key loop ends it properly.
const int noted_signals[] = {SIGWINCH, SIGTSTP,   SIGCONT, SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                             SIGALRM,  SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR,  SIGIO};
const int fatal_signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void note_signal(int sig) {
  int saved_errno = errno;
  if (sig == SIGWINCH) resize_noted = 1;
  unsigned char byte = static_cast<unsigned char>(sig);
  ssize_t ignored = write(wake_pipe[1], &byte, 1);
  (void)ignored;
  errno = saved_errno;
}

void fatal_signal(int sig) {
  tcsetattr(0, TCSANOW, &saved_modes);
  ssize_t ignored = write(1, restore_text, restore_length);
  (void)ignored;
  signal(sig, SIG_DFL);
  raise(sig);
}

void handle(int sig, void (*handler)(int), int flags) {
  struct sigaction sa = signal_action(handler, flags);
  sigaction(sig, &sa, nullptr);
}

}  // namespace

bool install_terminal_signals(const termios& saved, const char* restore) {
  saved_modes = saved;
  restore_length = strnlen(restore, sizeof restore_text - 1);
  std::memcpy(restore_text, restore, restore_length);
  if (wake_pipe[0] < 0) {
    if (pipe(wake_pipe) != 0) return false;
    for (int fd : wake_pipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  for (int sig : noted_signals) handle(sig, note_signal, SA_RESTART);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) handle(sig, note_signal, SA_RESTART);
  for (int sig : fatal_signals) handle(sig, fatal_signal, SA_RESETHAND);
  return true;
}

int terminal_signal_fd() { return wake_pipe[0]; }

bool take_noted_resize() {
  if (!resize_noted) return false;
  resize_noted = 0;
  return true;
}

int take_terminal_signal() {
  unsigned char byte;
  return read(wake_pipe[0], &byte, 1) == 1 ? byte : 0;
}

void stop_until_continued() {
  stop_by_default(SIGTSTP);
  handle(SIGTSTP, note_signal, SA_RESTART);
}
