// The full-screen windows as tests expect them: the double frame around
// the whole screen with texts placed on it, in the form screen_text() reads.
#pragma once

#include <string>
#include <vector>

struct placed_text {
  int col, row;  // screen, from 1
  std::string text;
};

// The 80x25 screen blank but for the double frame (columns 2 to 79, rows
// 2 to 24) and the texts, placed in order over it.
std::string framed_screen(const std::vector<placed_text>& texts = {});
