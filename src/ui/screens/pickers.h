// The three directory pickers of the configuration menu: target modes
// (item 7, many marked), template (item 2) and source mode (item 5), each
// accepting one entry with SPACE. Their lists live in the screens record.
#pragma once

#include "ui/screens/list_browser.h"

void pick_target_modes();
void pick_template_file();
void pick_source_mode();
