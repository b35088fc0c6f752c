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

BOOL WINAPI note_arrival(DWORD event) {
  arrived = true;
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void drop_lost_output() {}

void hold_ending_signals() { SetConsoleCtrlHandler(note_arrival, TRUE); }

bool ending_signal_arrived() { return arrived; }
