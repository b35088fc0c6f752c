#include <gtest/gtest.h>

#include "core/program_state.h"

TEST(ProgramState, ResetZeroesEverything) {
  program.target_count = 3;
  program.clone_mask[517] = 1;
  reset_program_state();
  EXPECT_EQ(program.target_count, 0);
  EXPECT_EQ(program.clone_mask[517], 0);
}
