/*
 * Prepares mode files, runs a picker on scripted keys and turns the screen into strings and row
 * numbers to compare. The expected side is built in the same shape, so target_entries() can feed
 * list_window_with() and the result be held against list_window().
 */
#include "picker_fixture.h"

#include <cstdio>

#include "headless_console.h"
#include "ui/screens/pickers.h"
#include "ui/screens/screens_record.h"

void PickerTest::SetUp() {
  ScratchDir::SetUp();
  // Set again in TearDown(), so an allocator put in by one test does not reach the next.
  list_allocate = std::malloc;
}

void PickerTest::TearDown() {
  list_allocate = std::malloc;
  ScratchDir::TearDown();
}

std::string mode_name(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "M%02d.MOD", n);
  return name;
}

static std::string title_of(int n) {
  char title[32];
  std::snprintf(title, sizeof title, "Title %02d", n);
  return title;
}

void make_modes(int n) {
  for (int i = 0; i < n; ++i) write_file(mode_name(i), mode_image(title_of(i)));
}

void run_picker(void (*picker)(), const std::vector<int>& script) {
  use_headless_console(script);
  picker();
}

bool run_picker_open(void (*picker)(), const std::vector<int>& script) {
  use_headless_console(script);
  try {
    picker();
  } catch (const script_exhausted&) {
    return true;
  }
  return false;
}

std::string list_window() {
  std::string out;
  for (int row = 3; row <= 19; ++row) out += screen_row(row).substr(2, 76) + "\n";
  return out;
}

std::string list_window_with(const std::vector<std::string>& rows) {
  std::string out;
  for (int r = 1; r <= 17; ++r) {
    std::string line(76, ' ');
    // Row 2 shows entry 0. For row 1 this wraps to a huge value, which the r >= 2 test keeps out.
    size_t k = static_cast<size_t>(r - 2);
    if (r >= 2 && r <= 16 && k < rows.size()) line.replace(13, rows[k].size(), rows[k]);
    out += line + "\n";
  }
  return out;
}

std::string screen_and_attributes() {
  std::string out = screen_text();
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) out += static_cast<char>(cell_attr(col, row));
  return out;
}

std::vector<int> highlighted_rows() {
  std::vector<int> rows;
  for (int r = 2; r <= 16; ++r)
    if (cell_attr(16, r + 2) == 0x70) rows.push_back(r);
  return rows;
}

std::string target_entry(const std::string& name, const std::string& title, bool marked) {
  std::string e = std::string(marked ? "\x10" : " ") + " " + name;
  // Mark, blank and 16 for the name make 18; 30 more for the title make 48. Longer texts are cut.
  e.resize(18, ' ');
  e += title;
  e.resize(48, ' ');
  return e;
}

std::vector<std::string> target_entries(int first, int n) {
  std::vector<std::string> out;
  for (int i = first; i < first + n; ++i) out.push_back(target_entry(mode_name(i), title_of(i)));
  return out;
}
