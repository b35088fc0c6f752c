// Why the page's scripted edits leave a file as it is, in --set's and
// --set-from's words: a file of no mode or template size, and settings
// that are not for a file of its kind.
#pragma once

#include <string>
#include <vector>

#include "core/values/window_setting.h"

// "N bytes, neither a mode file (518) nor a template (618, legacy 568)".
std::string size_refusal(int size);

// Why a file of the kind (page_kind) takes none of the settings, or "".
std::string settings_refusal(int kind, const std::vector<window_setting>& settings);
