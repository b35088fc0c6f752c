// The three directory pickers of the configuration menu: target modes
// (item 7, many marked), template (item 2) and source mode (item 5), each
// accepting one entry with SPACE. Their lists persist for the whole run.
#pragma once

#include "ui/list_browser.h"

extern picker_list target_list;
extern picker_list template_list;
extern picker_list source_list;
extern int16_t all_marked;

void pick_target_modes();
void pick_template_file();
void pick_source_mode();
