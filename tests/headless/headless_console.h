// The headless back end: keys from a script, the screen readable as text and
// attributes. Every screen's tests run on it.
#pragma once

#include <string>
#include <vector>

#include "ui/console/console_backend.h"

// A key script entry for an extended key (extended_key, short for scripts).
constexpr int ext(int scan) { return extended_key(scan); }

// Turns a string into key codes, one per byte.
std::vector<int> keys(const std::string& typed);

// Resets the console model to its start (blank screen, attribute 7, mode 3,
// whole-screen window, cursor 1,1) and puts the headless back end in place
// with the script. When the script runs out, read_key throws
// script_exhausted.
void use_headless_console(std::vector<int> script);

// Adds keys to the end of the running script.
void add_keys(const std::vector<int>& more);

struct script_exhausted {};

// A plain-stream back end that records what a batch run would print on
// standard output (line breaks, bells and all) instead of writing it.
void use_captured_stream(std::vector<int> script = {});
// What the captured stream has recorded since the last call.
std::string take_captured_output();

// Row (1..25) as 80 characters; the whole screen as 25 lines joined by '\n'.
std::string screen_row(int row);
std::string screen_text();
// One cell, absolute column and row from 1.
int cell_char(int col, int row);
int cell_attr(int col, int row);
// Where the cursor stands, absolute.
int cursor_col();
int cursor_row();
// The bells rung and the seconds waited since use_headless_console.
int bells_rung();
int seconds_waited();
// Keys left unread in the script.
size_t keys_left();
