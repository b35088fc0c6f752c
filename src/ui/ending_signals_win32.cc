// The ending events on Windows. In a batch run Ctrl-C and Ctrl-Break are
// noted and the run ends between two files; when the console window is
// closed (or the session ends) the system ends the process once the handler
// returns, so the handler holds on while the file being written is
// finished. A lost standard output only makes writes fail on Windows. While
// a key is awaited on the console and under the full screen, the console
// handler gives the console back and ends the run.
#include <windows.h>

#include <atomic>

#include "ui/ending_signals.h"
#include "ui/ending_signals_win32.h"

namespace {

std::atomic<bool> arrived{false};
bool held = false;

BOOL WINAPI note_arrival(DWORD event) {
  arrived = true;
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void drop_lost_output() {}

// The handler added last is asked first: held again after a key was
// awaited, it comes before the console's own.
void hold_ending_signals() {
  if (!held) held = SetConsoleCtrlHandler(note_arrival, TRUE) != 0;
}

void release_ending_signals() {
  if (held && SetConsoleCtrlHandler(note_arrival, FALSE)) held = false;
}

bool ending_signal_arrived() { return arrived; }

namespace {

std::atomic<void (*)()> give_back_hook{nullptr};

}  // namespace

void use_console_control(void (*give_back)()) {
  static const bool installed = SetConsoleCtrlHandler(on_console_control, TRUE) != 0;
  (void)installed;
  give_back_hook = give_back;
}

BOOL WINAPI on_console_control(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  if (void (*give_back)() = give_back_hook.exchange(nullptr)) give_back();
  ExitProcess(0);
}
