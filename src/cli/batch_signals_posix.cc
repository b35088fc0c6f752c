#include "cli/batch_signals.h"

#include <signal.h>

#include "ui/signal_actions_posix.h"

namespace {

volatile sig_atomic_t arrived = 0;

// Ctrl-C, Ctrl-\, a closed terminal, a kill, and the other signals whose
// default would end the run (the real-time ones too, below).
const int ending_signals[] = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,  SIGUSR1, SIGUSR2,
                              SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR, SIGIO};

void note_arrival(int) { arrived = 1; }

}  // namespace

void drop_lost_output() {
  struct sigaction ignoring = signal_action(SIG_IGN, 0);
  sigaction(SIGPIPE, &ignoring, nullptr);
  sigaction(SIGXFSZ, &ignoring, nullptr);
}

void hold_ending_signals() {
  struct sigaction noting = signal_action(note_arrival, SA_RESTART);
  for (int sig : ending_signals) sigaction(sig, &noting, nullptr);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaction(sig, &noting, nullptr);
}

bool ending_signal_arrived() { return arrived != 0; }
