// The history's command line in the platform's quoting: each argument as
// its shell takes it back whole, and the whole line as --history shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commands/journal_commands.h"
#include "cli/startup/shell_platform.h"
#include "test_support.h"

namespace {

// Checks how a command line is written for the shell of the platform under test. One table pairs
// raw arguments with their POSIX and Windows forms, and testing_windows_build() picks the column
// to compare, so a run covers one of the two. A second test joins whole arguments into a line.
struct quoting_case {
  std::string arg, posix, windows;
};

TEST(ShellQuoting, EachArgumentAsThePlatformsShellTakesItBack) {
  const std::vector<quoting_case> cases = {
      {"-d", "-d", "-d"},
      {"HOLD.MOD", "HOLD.MOD", "HOLD.MOD"},
      {"*.mod", "'*.mod'", "\"*.mod\""},
      {"m?de1", "'m?de1'", "\"m?de1\""},
      {"my mode", "'my mode'", "\"my mode\""},
      {"", "''", "\"\""},
      {"it's", "'it'\\''s'", "it's"},
      {"C:\\FS\\MODES\\*.mod", "'C:\\FS\\MODES\\*.mod'", "\"C:\\FS\\MODES\\*.mod\""},
      {"C:\\Flight Sim\\", "'C:\\Flight Sim\\'", "\"C:\\Flight Sim\\\\\""},
      {"say \"hi\"", "'say \"hi\"'", "\"say \\\"hi\\\"\""},
      {"a\\\"b", "'a\\\"b'", "\"a\\\\\\\"b\""},
      {"com=121.50", "com=121.50", "com=121.50"},
      {"Nav / Inst Lights=on", "'Nav / Inst Lights=on'", "\"Nav / Inst Lights=on\""},
      {"a&b", "'a&b'", "\"a&b\""},
  };
  for (const quoting_case& c : cases)
    EXPECT_EQ(shell_quoted(c.arg), testing_windows_build() ? c.windows : c.posix) << c.arg;
}

TEST(ShellQuoting, TheCommandLineByTheProgramsShortName) {
  std::string line = shown_command({"C:\\UTIL\\KORVALEN.EXE", "-d", "*.mod", "HOLD"});
  EXPECT_EQ(line, testing_windows_build() ? "KORVALEN -d \"*.mod\" HOLD" : "KORVALEN -d '*.mod' HOLD");
  // With no arguments there is no program path to shorten, so a fixed lower-case name stands in.
  EXPECT_EQ(shown_command({}), "korvalen");
}

}  // namespace
