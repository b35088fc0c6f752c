// Shared by the picker tests: a scratch directory with the three picker
// lists forgotten, mode files named so that their listing order is known,
// and the list window read back from the headless screen.
#pragma once

#include <string>
#include <vector>

#include "test_support.h"

class PickerTest : public ScratchDir {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The n-th fixture mode file: "M00.MOD", "M01.MOD", ... (listed in this order).
std::string mode_name(int n);
// Writes mode files 0 to n-1, each titled "Title NN".
void make_modes(int n);

// Runs a picker on the headless console with keys; the script must end the
// picker. run_picker_open lets the script run out inside the key loop
// instead, leaving the picker's screen to be read (true when it did).
void run_picker(void (*picker)(), const std::vector<int>& script);
bool run_picker_open(void (*picker)(), const std::vector<int>& script);

// The list window (screen columns 3 to 78, rows 3 to 19) as 17 lines.
std::string list_window();
// The list window expected with these texts on its list rows 2 to 16
// (an empty text leaves a row blank).
std::string list_window_with(const std::vector<std::string>& rows);
// Every cell's character, then every cell's attribute.
std::string screen_and_attributes();
// The list rows 2 to 16 that show the highlight attribute at the entry column.
std::vector<int> highlighted_rows();

// A target picker entry: mark, blank, name padded to 16, title padded to 30.
std::string target_entry(const std::string& name, const std::string& title, bool marked = false);
// The target entries of fixture files first to first+n-1.
std::vector<std::string> target_entries(int first, int n);
