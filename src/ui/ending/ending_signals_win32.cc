// The ending events on Windows in each phase of a run. From start-up on
// Ctrl-C and Ctrl-Break are noted and the run ends between two files; when
// the console window is closed (or the session ends) the system ends the
// process once the handler returns, so the handler holds on while the file
// being written is finished. A lost standard output only makes writes fail
// on Windows. While a key is awaited and under the full screen the
// console's handler takes them.
#include "ui/ending/ending_signals_win32.h"
#include "ui/ending/ending_signals.h"

#include <atomic>

namespace {

std::atomic<bool> arrived{false};
bool held = false;
bool held_before_wait = false;
bool console_wait = false;
bool held_before_screen = false;
std::atomic<void (*)()> give_back_hook{nullptr};

BOOL WINAPI note_arrival(DWORD event) {
  arrived = true;
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
  return TRUE;
}

// The handler added last is asked first: held again after a key was
// awaited, it comes before the console's own.
void hold() {
  if (!held) held = SetConsoleCtrlHandler(note_arrival, TRUE) != 0;
}

void give_back() {
  if (held && SetConsoleCtrlHandler(note_arrival, FALSE)) held = false;
}

}  // namespace

void enter_command_line_phase() {
  arrived = false;
  hold();
}

bool ending_signal_arrived() { return arrived; }

void begin_key_wait(void (*give_back_console)()) {
  held_before_wait = held;
  give_back();
  console_wait = give_back_console != nullptr;
  if (console_wait) use_console_control(give_back_console);
}

void end_key_wait() {
  if (console_wait) use_console_control(nullptr);
  console_wait = false;
  if (held_before_wait) hold();
}

void enter_full_screen_phase(void (*give_back_console)()) {
  held_before_screen = held;
  give_back();
  use_console_control(give_back_console);
}

void leave_full_screen_phase() {
  use_console_control(nullptr);
  if (held_before_screen) hold();
}

void use_console_control(void (*give_back_console)()) {
  static const bool installed = SetConsoleCtrlHandler(on_console_control, TRUE) != 0;
  (void)installed;
  give_back_hook = give_back_console;
}

BOOL WINAPI on_console_control(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: break;
    default: return FALSE;
  }
  if (void (*give_back_console)() = give_back_hook.exchange(nullptr)) give_back_console();
  ExitProcess(0);
}
