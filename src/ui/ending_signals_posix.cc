// The ending signals on POSIX: the command line's phase (held and noted
// by a handler, acted on between two steps of the run), the steps the plain
// stream's key read shares, and the full screen's self-pipe.
#include "ui/ending_signals.h"
#include "ui/ending_signals_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

struct sigaction signal_action(void (*handler)(int), int flags) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  return sa;
}

void stop_by_default(int sig) {
  struct sigaction by_default = signal_action(SIG_DFL, 0);
  sigaction(sig, &by_default, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(sig);
}

void for_each_ending_signal(void (*act)(int)) {
  static const int ending_signals[] = {SIGINT,  SIGQUIT,   SIGTERM, SIGHUP,  SIGUSR1, SIGUSR2,
                                       SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,  SIGIO};
  for (int sig : ending_signals) act(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) act(sig);
}

namespace {

volatile sig_atomic_t arrived = 0;
bool held = false;
struct sigaction before_held[NSIG];

void note_arrival(int) { arrived = 1; }

// A signal the run was started with ignored (nohup) stays ignored.
void note_from_now_on(int sig) {
  struct sigaction& before = before_held[sig];
  if (sigaction(sig, nullptr, &before) != 0) return;
  if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN) return;
  struct sigaction noting = signal_action(note_arrival, SA_RESTART);
  sigaction(sig, &noting, nullptr);
}

void act_as_before(int sig) { sigaction(sig, &before_held[sig], nullptr); }

}  // namespace

void drop_lost_output() {
  struct sigaction ignoring = signal_action(SIG_IGN, 0);
  sigaction(SIGPIPE, &ignoring, nullptr);
  sigaction(SIGXFSZ, &ignoring, nullptr);
}

void hold_ending_signals() {
  if (held) return;
  for_each_ending_signal(note_from_now_on);
  held = true;
}

void release_ending_signals() {
  if (!held) return;
  for_each_ending_signal(act_as_before);
  held = false;
}

bool ending_signal_arrived() { return arrived != 0; }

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
