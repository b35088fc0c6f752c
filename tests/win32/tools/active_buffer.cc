// Runs korvalen.exe (beside this program) in this console and tells
// afterwards whether the screen buffer it found, the user's, is the active
// one again: a mark written into that buffer first is looked for through
// CONOUT$, which opens whichever buffer is active. Writes the exit status
// and "user buffer active" or "another buffer active" into RESULT-FILE.
//   korvalen_active_buffer.exe RESULT-FILE ARGS...
#include <windows.h>

#include <cstdio>
#include <string>

#include "korvalen_beside.h"

namespace {

constexpr wchar_t mark[] = L"user-buffer-mark";

bool active_buffer_holds_mark() {
  HANDLE active = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (active == INVALID_HANDLE_VALUE) return false;
  CONSOLE_SCREEN_BUFFER_INFO info;
  bool found = false;
  if (GetConsoleScreenBufferInfo(active, &info)) {
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    std::wstring text(cells, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(active, text.data(), cells, {0, 0}, &read);
    found = text.find(mark) != std::wstring::npos;
  }
  CloseHandle(active);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  DWORD written;
  WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), mark, static_cast<DWORD>(wcslen(mark)), &written, nullptr);
  WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), L"\r\n", 2, &written, nullptr);

  intptr_t status = spawn_korvalen_beside(_P_WAIT, argc, argv);

  FILE* result = std::fopen(argv[1], "wb");
  if (!result) return 2;
  std::fprintf(result, "status %d\n%s\n", static_cast<int>(status),
               active_buffer_holds_mark() ? "user buffer active" : "another buffer active");
  std::fclose(result);
  return 0;
}
