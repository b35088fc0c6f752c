// Ctrl-C, Ctrl-Break and closing the console window: the console is given
// back and the run ends with status 0. Wine's console sends none of these
// events from a terminal, so the handler is called as the system calls it.
#include <gtest/gtest.h>

#include <cstdio>

#include "ui/ending/ending_signals_win32.h"

namespace {

void give_back_for_test() {
  std::fputs("console given back\n", stderr);
  std::fflush(stderr);
}

TEST(ConsoleControlDeathTest, EndingEventsGiveTheConsoleBackAndEndWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (DWORD event : {CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
    SCOPED_TRACE(event);
    EXPECT_EXIT(
        {
          use_console_control(give_back_for_test);
          on_console_control(event);
        },
        testing::ExitedWithCode(0), "console given back");
  }
}

TEST(ConsoleControlDeathTest, NothingToGiveBackStillEndsWithZero) {
  EXPECT_EXIT(
      {
        use_console_control(nullptr);
        on_console_control(CTRL_C_EVENT);
      },
      testing::ExitedWithCode(0), "");
}

TEST(ConsoleControl, OtherEventsAreLeftToTheSystem) {
  use_console_control(nullptr);
  EXPECT_FALSE(on_console_control(7));
  EXPECT_FALSE(on_console_control(0x100));
}

}  // namespace
