// The pause at the program's end that keeps a console window of its own
// readable: on Windows a program started from Explorer, a shortcut or the
// Run box gets a console that closes the moment it ends, so its last
// message would be gone before it is read. When the console is the
// program's alone, a Windows program started it and both standard input
// and output are that console, it ends with the prompt and waits for a key;
// never when a shell shares the console (cmd, PowerShell), when no Windows
// program started it (wine from a POSIX shell, whose terminal stays), or
// when a standard stream goes elsewhere. The decision is the same on every
// build; pause_before_console_closes (console_platform.h) asks the system.
#pragma once

constexpr const char closing_pause_prompt[] = "Press any key to close.";

// programs_on_console: the processes attached to the console, this one
// included (0 when it has none or the system cannot tell).
constexpr bool pauses_before_console_closes(unsigned long programs_on_console, bool started_by_windows_program,
                                            bool input_is_console, bool output_is_console) {
  return programs_on_console == 1 && started_by_windows_program && input_is_console && output_is_console;
}
