// The ending signals on POSIX in each phase of a run: held and noted by a
// handler from start-up on; during a key wait on the plain stream given
// back, or, from a terminal, ending the wait; under the full screen noted on
// a self-pipe for the terminal's key loop.
#include "ui/ending/ending_signals_posix.h"
#include "ui/ending/ending_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace {

// The one list of the ending signals: every signal whose default would end
// the program and that it ends on cleanly instead (Ctrl-C, Ctrl-\, a kill, a
// closed terminal, the user, timer, limit, power and I/O signals), and the
// real-time ones.
const int ending_signals[] = {SIGINT,  SIGQUIT,   SIGTERM, SIGHUP,  SIGUSR1, SIGUSR2,
                              SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,  SIGIO};

void for_each_ending_signal(void (*act)(int)) {
  for (int sig : ending_signals) act(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) act(sig);
}

struct sigaction signal_action(void (*handler)(int), int flags) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  return sa;
}

void handle(int sig, void (*handler)(int), int flags) {
  struct sigaction sa = signal_action(handler, flags);
  sigaction(sig, &sa, nullptr);
}

// Stops the process with sig under its default action and returns once it
// is continued; sig's handler is then the default, for the caller to put
// back.
void stop_by_default(int sig) {
  handle(sig, SIG_DFL, 0);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(sig);
}

// --- The command line's phase.

volatile sig_atomic_t arrived = 0;
bool held = false;
struct sigaction before_held[NSIG];

void note_arrival(int) { arrived = 1; }

// A signal the run was started with ignored (nohup) stays ignored.
void note_from_now_on(int sig) {
  struct sigaction& before = before_held[sig];
  if (sigaction(sig, nullptr, &before) != 0) return;
  if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN) return;
  handle(sig, note_arrival, SA_RESTART);
}

void act_as_before_held(int sig) { sigaction(sig, &before_held[sig], nullptr); }

void hold() {
  if (held) return;
  for_each_ending_signal(note_from_now_on);
  held = true;
}

void give_back() {
  if (!held) return;
  for_each_ending_signal(act_as_before_held);
  held = false;
}

// --- A key awaited on the plain stream.

bool waiting_on_terminal = false;
bool held_before_wait = false;
termios wait_saved_modes, wait_key_modes;
sigset_t mask_before_wait;
volatile sig_atomic_t wait_ended = 0;
volatile sig_atomic_t awaiting_key = 0;
struct sigaction before_wait[NSIG];

void end_wait(int) { wait_ended = 1; }

void end_wait_from_now_on(int sig) {
  struct sigaction ending = signal_action(end_wait, 0);
  sigaction(sig, &ending, &before_wait[sig]);
}

void act_as_before_wait(int sig) { sigaction(sig, &before_wait[sig], nullptr); }

sigset_t ending_set;
void add_to_ending_set(int sig) { sigaddset(&ending_set, sig); }

void on_stop_signal(int sig) {
  int saved_errno = errno;
  tcsetattr(0, TCSANOW, &wait_saved_modes);
  stop_by_default(sig);
  // Continued: the key is still awaited.
  handle(sig, on_stop_signal, 0);
  if (awaiting_key) tcsetattr(0, TCSANOW, &wait_key_modes);
  errno = saved_errno;
}

// --- The full screen's phase.

int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t resize_noted = 0;
termios screen_saved_modes;
char restore_text[256];
size_t restore_length = 0;

void note_signal(int sig) {
  int saved_errno = errno;
  if (sig == SIGWINCH) resize_noted = 1;
  unsigned char byte = static_cast<unsigned char>(sig);
  ssize_t ignored = write(wake_pipe[1], &byte, 1);
  (void)ignored;
  errno = saved_errno;
}

void note_on_pipe_from_now_on(int sig) { handle(sig, note_signal, SA_RESTART); }

// A fault in the program: nothing of its state can be trusted, so the
// terminal is given back here, with async-signal-safe calls only, before the
// default action ends the process.
void fatal_signal(int sig) {
  tcsetattr(0, TCSANOW, &screen_saved_modes);
  ssize_t ignored = write(1, restore_text, restore_length);
  (void)ignored;
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void enter_command_line_phase() {
  handle(SIGPIPE, SIG_IGN, 0);
  handle(SIGXFSZ, SIG_IGN, 0);
  arrived = 0;
  hold();
}

bool ending_signal_arrived() { return arrived != 0; }

void begin_key_wait(const termios* saved, const termios* key_modes) {
  wait_ended = 0;
  waiting_on_terminal = saved && key_modes;
  if (!waiting_on_terminal) {
    held_before_wait = held;
    give_back();
    return;
  }
  wait_saved_modes = *saved;
  wait_key_modes = *key_modes;
  for_each_ending_signal(end_wait_from_now_on);
  struct sigaction stop = signal_action(on_stop_signal, 0);
  sigaction(SIGTSTP, &stop, &before_wait[SIGTSTP]);
  // The ending signals get through only inside the wait itself, so that
  // none can come between the look at wait_ended and the wait.
  sigemptyset(&ending_set);
  for_each_ending_signal(add_to_ending_set);
  sigprocmask(SIG_BLOCK, &ending_set, &mask_before_wait);
  awaiting_key = 1;
  tcsetattr(0, TCSANOW, &wait_key_modes);
}

bool wait_for_key_input() {
  for (;;) {
    if (wait_ended) return false;
    fd_set input;
    FD_ZERO(&input);
    FD_SET(0, &input);
    int ready = pselect(1, &input, nullptr, nullptr, nullptr, waiting_on_terminal ? &mask_before_wait : nullptr);
    // An error is the read's to report.
    if (ready > 0 || (ready < 0 && errno != EINTR)) return true;
  }
}

bool end_key_wait() {
  if (!waiting_on_terminal) {
    if (held_before_wait) hold();
    return false;
  }
  awaiting_key = 0;
  tcsetattr(0, TCSANOW, &wait_saved_modes);
  // A signal that came after the wait is taken now, as one that ended it.
  sigprocmask(SIG_SETMASK, &mask_before_wait, nullptr);
  for_each_ending_signal(act_as_before_wait);
  sigaction(SIGTSTP, &before_wait[SIGTSTP], nullptr);
  waiting_on_terminal = false;
  return wait_ended != 0;
}

bool enter_full_screen_phase(const termios& saved, const char* restore) {
  screen_saved_modes = saved;
  restore_length = strnlen(restore, sizeof restore_text - 1);
  std::memcpy(restore_text, restore, restore_length);
  if (wake_pipe[0] < 0) {
    if (pipe(wake_pipe) != 0) return false;
    for (int fd : wake_pipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  for_each_ending_signal(note_on_pipe_from_now_on);
  // Besides them: a resize, a stop and a continue, for the key loop to act
  // on, and a lost output, which ends the full screen's run too.
  for (int sig : {SIGWINCH, SIGTSTP, SIGCONT, SIGPIPE, SIGXFSZ}) note_on_pipe_from_now_on(sig);
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) handle(sig, fatal_signal, SA_RESETHAND);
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
  note_on_pipe_from_now_on(SIGTSTP);
}
