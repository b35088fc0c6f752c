#include "program_runner.h"

#include <gtest/gtest.h>

#include "test_support.h"

// The runner is shared by every test of the built binary: bytes in and out
// must pass untouched, the status and the directory must be the real ones.
TEST_F(ScratchDir, RunnerPassesBytesStatusAndDirectory) {
  std::string input("a\0b\n\x07z", 6);
  program_run run = run_program("/bin/sh", {"-c", "cat; printf '\\000|'; pwd; exit 3"}, {.input = input, .dir = dir});
  EXPECT_EQ(run.output, input + std::string("\0|", 2) + dir + "\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_FALSE(run.timed_out);
}

TEST_F(ScratchDir, RunnerGivesNoTerminalAndReportsSignalsAndHangs) {
  program_run piped = run_program("/bin/sh", {"-c", "[ -t 0 ] || [ -t 1 ] || echo none; cat"});
  EXPECT_EQ(piped.output, "none\n");
  program_run null_in = run_program("/bin/sh", {"-c", "wc -c"}, {.input = "xyz", .null_input = true});
  EXPECT_EQ(null_in.output, "0\n");
  program_run killed = run_program("/bin/sh", {"-c", "echo err >&2; kill -9 $$"});
  EXPECT_EQ(killed.status, 128 + 9);
  EXPECT_EQ(killed.errors, "err\n");
  program_run hung = run_program("/bin/sh", {"-c", "exec sleep 30"}, {.time_limit_seconds = 1});
  EXPECT_TRUE(hung.timed_out);
}
