// What the Windows test tools share: starting korvalen.exe, the program
// beside the running tool, with the tool's arguments from the second on
// (the first names the tool's result file).
#pragma once

#include <windows.h>

#include <process.h>

#include <cstdint>
#include <string>
#include <vector>

// As _spawnv in mode (_P_WAIT: the exit status; _P_NOWAIT: the process).
inline intptr_t spawn_korvalen_beside(int mode, int argc, char** argv) {
  char self[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string program(self, n);
  program = program.substr(0, program.find_last_of("\\/") + 1) + "korvalen.exe";
  std::vector<const char*> args{program.c_str()};
  for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  return _spawnv(mode, program.c_str(), args.data());
}
