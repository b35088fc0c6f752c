// The list browser shared by the three directory pickers: the screen
// layout, the opening scan, the highlight and the browsing keys (Home, End,
// Up, Down, PgUp, PgDn).
#pragma once

#include "ui/screens/list_scan.h"

constexpr int first_list_row = 2;
constexpr int last_list_row = 16;
constexpr int rows_per_page = last_list_row - first_list_row + 1;
constexpr int entry_column = 14;

// Opening steps shared by the pickers: the frame, the scan while count is 0,
// entry 0 highlighted on the first list row, the help lines (one per row
// 18, 19, 20 of the inner window; nullptr leaves a row out), the scan's
// unlisted note on row 21 when files were left out for their names, and the
// list window made active for everything drawn after.
void open_list_browser(picker_list& list, const list_scan& scan, const char* const help[3]);

// Draws the highlight, waits for a key and returns its code. The end of
// standard input reads as ESC, so that no picker waits on it for ever.
int next_list_key(picker_list& list);

// Acts on a browsing key; false when code is none of them.
bool browse_list(picker_list& list, int code);

// Index of the entry on the first list row.
int page_top(const picker_list& list);

// Draws the entries from index top on the list rows in use; existing_only
// leaves the rows past the last entry blank.
void draw_page(picker_list& list, int top, bool existing_only);
