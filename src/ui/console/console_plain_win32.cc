// The plain stream's ends on Windows: standard output and error in binary
// mode, so that what a batch run writes into a pipe or a file is byte for
// byte what a Linux build writes; on a console the same text goes out as
// UTF-16 glyphs. Keys come one at a time: from a console as key events,
// decoded as the full screen decodes them; from a pipe or a file as single
// bytes. While a key is awaited on a console, Ctrl-C, Ctrl-Break and
// closing the window end the line and the run with status 0. On a console
// window of its own the program ends with the closing prompt and a key
// (closing_pause.h).
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// tlhelp32.h needs windows.h before it.
#include <tlhelp32.h>

#include <cstdio>
#include <string>

#include "core/files/wide_names_win32.h"
#include "ui/console/console_platform.h"
#include "ui/console/console_win32.h"
#include "ui/console/plain_stream.h"
#include "ui/ending/closing_pause.h"
#include "ui/ending/ending_signals_win32.h"

namespace {

bool is_console(HANDLE h) {
  DWORD mode;
  return GetConsoleMode(h, &mode) != 0;
}

HANDLE output_handle() { return GetStdHandle(STD_OUTPUT_HANDLE); }
HANDLE input_handle() { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE error_handle() { return GetStdHandle(STD_ERROR_HANDLE); }

// The standard streams binary, once, before the first byte moves, and
// standard output buffered as on Linux, so that a file or a pipe gets each
// flushed piece in one WriteFile (the C library leaves it unbuffered, one
// WriteFile a byte).
void set_binary_streams() {
  static const bool done = [] {
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    return true;
  }();
  (void)done;
}

bool output_is_console() {
  static const bool console = is_console(output_handle());
  return console;
}

// Text in UTF-8 to a console as UTF-16.
void write_console(HANDLE console, const std::string& text) {
  std::wstring wide = utf16_of(text.data(), text.size(), false);
  if (wide.empty()) return;
  DWORD written;
  WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

void end_line_at_control() { end_plain_line(); }

// One byte from a pipe or a file; key_none when wait is false and nothing
// is waiting in a pipe.
int byte_key(bool wait) {
  HANDLE in = input_handle();
  if (!wait && GetFileType(in) == FILE_TYPE_PIPE) {
    DWORD available = 0;
    if (PeekNamedPipe(in, nullptr, 0, nullptr, &available, nullptr) && available == 0) return key_none;
  }
  unsigned char byte = 0;
  DWORD got = 0;
  if (!ReadFile(in, &byte, 1, &got, nullptr) || got != 1) return key_input_ended;
  return byte;
}

// Whether a Windows program started this one: wine started from a POSIX
// shell gives it no parent.
bool started_by_windows_program() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  DWORD self = GetCurrentProcessId(), parent = 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (entry.th32ProcessID == self) {
      parent = entry.th32ParentProcessID;
      break;
    }
  CloseHandle(snapshot);
  return parent != 0;
}

}  // namespace

void write_standard_output(const std::string& text) {
  set_binary_streams();
  if (!output_is_console()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return;
  }
  std::fflush(stdout);
  write_console(output_handle(), text);
}

// Written while a question is shown on the console, which standard error
// then is, and to say that standard output was lost.
void write_standard_error(const std::string& text) {
  set_binary_streams();
  if (is_console(error_handle()))
    write_console(error_handle(), text);
  else
    std::fwrite(text.data(), 1, text.size(), stderr);
}

bool standard_stream_is_terminal(int stream) {
  if (stream == 1) return output_is_console();
  return is_console(stream == 0 ? input_handle() : error_handle());
}

// Windows has no locale character set to follow: the text is UTF-8, as a
// Linux build writes it under a UTF-8 locale.
bool plain_text_in_utf8() { return true; }

int next_plain_key(bool wait) {
  std::fflush(stdout);
  set_binary_streams();
  bool console = is_console(input_handle());
  begin_key_wait(console ? end_line_at_control : nullptr);
  int key = console ? next_console_key(input_handle(), wait, nullptr) : byte_key(wait);
  end_key_wait();
  return key;
}

void sleep_seconds(int n) { Sleep(static_cast<DWORD>(n) * 1000); }

void pause_before_console_closes() {
  DWORD programs[2];
  DWORD on_console = GetConsoleProcessList(programs, 2);
  if (!pauses_before_console_closes(on_console, on_console == 1 && started_by_windows_program(),
                                    is_console(input_handle()), output_is_console()))
    return;
  // Only a key pressed from now on closes it, not one typed ahead.
  FlushConsoleInputBuffer(input_handle());
  write_standard_output(closing_pause_prompt);
  next_plain_key(true);
}
