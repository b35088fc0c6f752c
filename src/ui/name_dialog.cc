#include "ui/name_dialog.h"
// STUB
void ask_new_template_name() {}
