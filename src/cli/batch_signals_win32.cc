// The ending events of a batch run on Windows: Ctrl-C and Ctrl-Break are
// noted and the run ends between two files; when the console window is
// closed (or the session ends) the system ends the process once the handler
// returns, so the handler holds on while the file being written is
// finished. A lost standard output only makes writes fail on Windows.
#include <windows.h>

#include <atomic>

#include "cli/batch_signals.h"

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
