// The text the last call of the page's C API gives back (a value text, a
// table, a refusal): kept until the next call that gives one.
#pragma once

#include <string>

std::string& page_said();

// Keeps text as what the call says and gives it back.
const char* page_give(std::string text);
