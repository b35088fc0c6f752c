// The batch run's ending signals on POSIX: noted by a handler and acted on
// between two steps of the run.
#include "cli/batch_signals.h"

#include <signal.h>

#include "ui/signal_actions_posix.h"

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
