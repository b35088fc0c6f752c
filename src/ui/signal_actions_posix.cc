#include "ui/signal_actions_posix.h"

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
