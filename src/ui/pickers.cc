#include "ui/pickers.h"
// STUB
picker_list target_list;
picker_list template_list;
picker_list source_list;
int16_t all_marked;
void pick_target_modes() {}
void pick_template_file() {}
void pick_source_mode() {}
