// When the program's end waits for a key so that a console window of its
// own can still be read: only alone on the console, started by a Windows
// program, with both standard streams on the console.
#include <gtest/gtest.h>

#include "ui/ending/closing_pause.h"

namespace {

TEST(ClosingPause, OnlyAloneOnAConsoleAWindowsProgramGaveIt) {
  struct {
    const char* start;
    unsigned long on_console;
    bool by_windows_program, input, output;
    bool pauses;
  } cases[] = {
      {"double-click in Explorer", 1, true, true, true, true},  {"from cmd or PowerShell", 2, true, true, true, false},
      {"wine from a POSIX shell", 1, false, true, true, false}, {"output in a file", 1, true, true, false, false},
      {"keys from a file", 1, true, false, true, false},        {"no console", 0, true, false, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pauses_before_console_closes(c.on_console, c.by_windows_program, c.input, c.output), c.pauses) << c.start;
}

}  // namespace
