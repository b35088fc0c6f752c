// Starts korvalen.exe (beside this program) on this console and then lets
// go of the console, so that korvalen is left alone on it with a Windows
// program as its parent, as after a double-click in Explorer. Writes
// korvalen's exit status into RESULT-FILE once it has ended.
//   korvalen_own_console.exe RESULT-FILE ARGS...
#include <windows.h>

#include <process.h>

#include <cstdio>

#include "korvalen_beside.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  intptr_t child = spawn_korvalen_beside(_P_NOWAIT, argc, argv);
  if (child == -1) return 2;
  FreeConsole();
  int status = -1;
  _cwait(&status, child, 0);

  FILE* result = std::fopen(argv[1], "wb");
  if (!result) return 2;
  std::fprintf(result, "status %d\n", status);
  std::fclose(result);
  return 0;
}
