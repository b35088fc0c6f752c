/*
 * Builds a blank 25 by 80 screen, frames rows 2 to 24, then lays texts over it by 1-based column
 * and row; no newline ends it.
 */
#include "screen_fixture.h"

std::string framed_screen(const std::vector<placed_text>& texts) {
  std::vector<std::string> rows(25, std::string(80, ' '));
  rows[1] = " \xC9" + std::string(76, '\xCD') + "\xBB ";
  for (int r = 2; r <= 22; ++r) rows[r][1] = rows[r][78] = '\xBA';
  rows[23] = " \xC8" + std::string(76, '\xCD') + "\xBC ";
  for (const auto& [col, row, text] : texts) rows[row - 1].replace(col - 1, text.size(), text);
  std::string out;
  for (int r = 0; r < 25; ++r) out += (r ? "\n" : "") + rows[r];
  return out;
}
