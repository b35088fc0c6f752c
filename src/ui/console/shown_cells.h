// What a full-screen back end has shown, so that it sends only the cells
// that changed since: after forget (a new screen, a repaint) every cell.
#pragma once

#include "ui/console/console.h"
#include "ui/console/console_backend.h"

struct shown_cells {
  static constexpr int count = screen_width * screen_height;
  console_cell cells[count];
  bool known = false;  // false: nothing on the screen can be trusted

  void forget() { known = false; }

  // Calls draw(index, cell) for every cell of now (row by row) that the
  // screen does not show yet, and takes now as shown.
  template <typename Draw>
  void update(const console_cell* now, Draw draw) {
    for (int i = 0; i < count; ++i) {
      if (known && now[i].ch == cells[i].ch && now[i].attr == cells[i].attr) continue;
      draw(i, now[i]);
      cells[i] = now[i];
    }
    known = true;
  }
};
