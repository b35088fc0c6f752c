// Starts korvalen.exe (beside this program) on this console and then lets
// go of the console, so that korvalen is left alone on it with a Windows
// program as its parent, as after a double-click in Explorer. Writes
// korvalen's exit status into RESULT-FILE once it has ended.
//   korvalen_own_console.exe RESULT-FILE ARGS...
#include <windows.h>

#include <process.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  char self[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string program(self, n);
  program = program.substr(0, program.find_last_of("\\/") + 1) + "korvalen.exe";
  std::vector<const char*> args{program.c_str()};
  for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  intptr_t child = _spawnv(_P_NOWAIT, program.c_str(), args.data());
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
