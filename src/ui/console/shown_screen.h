// What a full-screen back end shows in place of the model: the model's
// cells while its screen is at least 80x25 (only those that changed, as
// shown_cells finds them), else the size notice, written once until the
// size changes; and the last model presented, so that a resize draws the
// screen again with it. Both full screens keep one and only say how to draw.
#pragma once

#include "ui/console/console.h"
#include "ui/console/console_backend.h"
#include "ui/console/shown_cells.h"

struct shown_screen {
  shown_cells cells;
  bool notice_up = false;  // the size notice stands in place of the screen
  const console_cell* last_cells = nullptr;
  int last_col = 1, last_row = 1;

  // Takes model (cursor at col, row) as the last presented.
  void remember(const console_cell* model, int col, int row) {
    last_cells = model;
    last_col = col;
    last_row = row;
  }

  // Whether a screen of columns x rows shows the model: false when it is too
  // small, after show_notice() the first time, until the next resize; the
  // cells are then drawn whole again once it fits.
  template <typename Notice>
  bool fits(int columns, int rows, Notice show_notice) {
    if (columns >= screen_width && rows >= screen_height) {
      notice_up = false;
      return true;
    }
    if (!notice_up) show_notice();
    notice_up = true;
    cells.forget();
    return false;
  }

  // After a resize: the next present draws every cell, or the notice, again.
  void forget() {
    cells.forget();
    notice_up = false;
  }

  // Forgets, then presents the last model again through present(cells,
  // col, row), when one was presented.
  template <typename Present>
  void present_again(Present present) {
    forget();
    if (last_cells) present(last_cells, last_col, last_row);
  }
};
