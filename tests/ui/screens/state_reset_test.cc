// The run's two records and their resets, which every test starts from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/state/program_state.h"
#include "ui/screens/screens_record.h"

TEST(ProgramState, ResetZeroesEverything) {
  program.target_count = 3;
  program.clone_mask[517] = 1;
  reset_program_state();
  EXPECT_EQ(program.target_count, 0);
  EXPECT_EQ(program.clone_mask[517], 0);
}

// The lists' blocks are given back (the sanitizer run sees a leak), and
// every field is as at program start.
TEST(ScreensRecord, ResetEmptiesEveryFieldAndGivesTheListsBack) {
  screens.editor_top = 11;
  screens.editor_selection = 13;
  std::memset(screens.window_lines, 'x', sizeof screens.window_lines);
  for (picker_list* list : {&screens.target_list, &screens.template_list, &screens.source_list}) {
    list->entries = static_cast<char*>(std::malloc(64));
    list->count = 2;
    list->current = 1;
  }
  screens.all_marked = 1;
  reset_screens_record();
  EXPECT_EQ(screens.editor_top, 0);
  EXPECT_EQ(screens.editor_selection, 0);
  const char no_lines[window_count][window_line_size] = {};
  EXPECT_EQ(std::memcmp(screens.window_lines, no_lines, sizeof no_lines), 0);
  for (const picker_list* list : {&screens.target_list, &screens.template_list, &screens.source_list}) {
    EXPECT_EQ(list->entries, nullptr);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->current, 0);
  }
  EXPECT_EQ(screens.all_marked, 0);
}
