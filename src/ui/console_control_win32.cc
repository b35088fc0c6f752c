#include "ui/console_control_win32.h"

#include <atomic>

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
