// Runs a program with LOCALAPPDATA taken from KORVALEN_LOCALAPPDATA, so that
// a test gives the undo journal of korvalen.exe a folder of its own: wine
// passes the Unix environment on, but sets LOCALAPPDATA itself from the
// prefix's profile whatever that says. The rest of this program's command
// line is the program's, unchanged, and so are its standard streams; the
// program's exit status is this one's.
//   korvalen_own_state_home.exe PROGRAM.exe ARGS...
#include <windows.h>

namespace {

// Ctrl-C and the other console events are the program's to handle: this
// one waits for its end. (Ignoring them with a null handler would be
// inherited by the program.)
BOOL WINAPI leave_to_program(DWORD) { return TRUE; }

}  // namespace

int main() {
  wchar_t folder[32768];
  DWORD n = GetEnvironmentVariableW(L"KORVALEN_LOCALAPPDATA", folder, sizeof folder / sizeof folder[0]);
  if (n == 0 || n >= sizeof folder / sizeof folder[0] || !SetEnvironmentVariableW(L"LOCALAPPDATA", folder)) return 125;
  // This program's own name, quoted or not, and the blanks after it.
  wchar_t* rest = GetCommandLineW();
  if (*rest == L'"') {
    for (++rest; *rest && *rest != L'"'; ++rest) {
    }
    if (*rest) ++rest;
  } else {
    while (*rest && *rest != L' ' && *rest != L'\t') ++rest;
  }
  while (*rest == L' ' || *rest == L'\t') ++rest;
  SetConsoleCtrlHandler(leave_to_program, TRUE);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, rest, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) return 126;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 127;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
