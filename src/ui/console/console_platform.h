// What a platform supplies to the console: the full-screen back end, and
// the standard streams beneath the plain stream. The console model
// (console.cc) and the plain stream (plain_stream.cc) are the same
// everywhere; a back end shows the model's cells and delivers keys through
// console_backend. A full-screen back end finds the cells that changed in
// shown_cells and the keys of a byte stream in decode_key. On POSIX:
// console_plain_posix.cc and console_terminal_posix.cc; on Windows:
// console_plain_win32.cc and console_screen_win32.cc.
#pragma once

#include <string>

#include "ui/console/console_backend.h"

// Text in UTF-8 to standard output, or to standard error (a Windows
// console gets it as its UTF-16 glyphs).
void write_standard_output(const std::string& text);
void write_standard_error(const std::string& text);
// Whether standard input (0), output (1) or error (2) is a terminal (on
// Windows a console).
bool standard_stream_is_terminal(int stream);
// Whether the plain stream writes its glyphs in UTF-8 (else as ASCII
// stand-ins): on POSIX as the locale says, on Windows always.
bool plain_text_in_utf8();
// One key from standard input, after standard output is flushed; with wait
// false, key_none at once when none waits.
int next_plain_key(bool wait);
void sleep_seconds(int n);
// At the program's end: on Windows, where the console window closes with
// the program (closing_pause.h), the prompt and a key awaited; elsewhere
// nothing.
void pause_before_console_closes();

// The full-screen back end on the user's terminal, or nullptr when standard
// input and output are not both a terminal or it cannot be set up.
console_backend* open_terminal_backend();

// After open_terminal_backend gave nullptr: the terminal type (TERM) that
// has no description on this system, when that was why; else empty (on
// Windows always).
std::string undescribed_terminal_type();
