// The list browser shared by the three directory pickers: the two-pass scan
// of a pattern into one heap block of fixed-width slots, the screen layout,
// the highlight and the browsing keys (Home, End, Up, Down, PgUp, PgDn).
#pragma once

#include <cstdint>

struct picker_list {
  char* entries;  // count + 1 slots of the picker's slot width
  int16_t count;
  int16_t current;
  int16_t visible_rows;
  int16_t cursor_row;
};
