#include "ui/window_editor.h"
// STUB
int16_t editor_top;
int16_t editor_selection;
void edit_template_windows() {}
