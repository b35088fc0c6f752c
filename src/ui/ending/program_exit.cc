#include "ui/ending/program_exit.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/journal/journal.h"
#include "ui/console/console_platform.h"
#include "ui/ending/ending_signals.h"

namespace {
std::function<void(int)> end_hook;
void (*cleanup_fn)() = nullptr;
}  // namespace

void set_program_end_hook(std::function<void(int)> hook) { end_hook = std::move(hook); }

void set_program_cleanup(void (*cleanup)()) { cleanup_fn = cleanup; }

void end_program(int status) {
  journal_end_run(ending_signal_arrived() ? journal_stop::signal : journal_stop::none);
  if (end_hook) end_hook(status);
  if (cleanup_fn) cleanup_fn();  // the console's end: the terminal given back, its last words said
  std::fflush(stdout);
  pause_before_console_closes();
  std::exit(status);
}
