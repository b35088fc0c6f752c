#include "ui/headless_console.h"
// STUB
std::vector<int> keys(const std::string& t) { return std::vector<int>(t.begin(), t.end()); }
void use_headless_console(std::vector<int>) {}
void add_keys(const std::vector<int>&) {}
std::string screen_row(int) { return {}; }
std::string screen_text() { return {}; }
int cell_char(int, int) { return 0; }
int cell_attr(int, int) { return 0; }
int cursor_col() { return 0; }
int cursor_row() { return 0; }
int bells_rung() { return 0; }
int seconds_waited() { return 0; }
size_t keys_left() { return 0; }
void use_captured_stream(std::vector<int>) {}
std::string take_captured_output() { return {}; }
